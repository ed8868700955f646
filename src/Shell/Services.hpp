#pragma once
#include <functional>
#include <stop_token>

#include "Gui/AppWindow.hpp"
#include "Gui/NoticeLine.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {
class BatteryHistory;
class BatteryUse;
class BatteryWatch;
class PowerProfileHolder;
}  // namespace quorvane

namespace quorvane::gui {

class SignInSwitch;

// What start-up makes once and hands, read-only, to the main screen, its pages and its
// dialogs. Everything it names outlives the window. State that belongs to one feature
// (the overlay toggle, the game watch, Optimize's last saving) lives in that feature.
struct Services {
    Services(AppWindow& w, Platform p, const TranslationTable& t) : window(w), platform(p), texts(t) {}

    // The one window: dialogs sit over it, its notice line shows the notices.
    AppWindow& window;
    Platform platform;
    const TranslationTable& texts;
    // Recorded by the main panel's loop, drawn by the advanced page; none in some tests.
    BatteryHistory* history = nullptr;
    // Fed by the main panel's loop: alerts, the average time left, a charger that cannot keep up.
    BatteryWatch* watch = nullptr;
    // What uses the battery: sampled in the background, shown by the advanced page and
    // Optimize's confirmation; none when the processes cannot be sampled.
    BatteryUse* batteryUse = nullptr;
    // The desktop's notifications (low-battery alerts); may be called from any thread.
    NoticeSink desktopNotices;
    // Gives up this instance's claim on the data tree; run before a restart.
    std::function<void()> releaseInstance;
    // Ends the main screen's loops; nothing raises it before the process ends.
    std::stop_token stop;
    // The "Start at sign-in" switch; none where the system has no such entry (tests).
    SignInSwitch* signIn = nullptr;
    // Holds the settings' power profile during a game session; none: left alone.
    PowerProfileHolder* powerProfiles = nullptr;

    // The notice line, from any thread.
    NoticeSink notices() const { return window.notices().sink(); }
};

}  // namespace quorvane::gui
