#pragma once
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {
class BatteryHistory;
class BatteryWatch;
class OverlayStarts;
class OverlayTimeField;
class PowerProfileHolder;
}  // namespace quorvane

namespace quorvane::gui {

// What start-up creates and shares with the buttons' handlers and the page builders.
struct AppContext {
    AppContext(AppWindow& w, Platform p, const TranslationTable& t) : window(w), platform(p), resourceLanguage(t) {}

    AppWindow& window;
    Platform platform;
    const TranslationTable& resourceLanguage;
    // The main screen's root container; set once before the window is shown.
    QWidget* mainContent = nullptr;
    // Flipped by every tap of the overlay toggle; read by the close hook.
    bool overlayRunning = false;
    // The overlays the toggle started: the toggle, their feeds, the close hook and the
    // game sessions take them for the overlay even when their executable can no longer
    // be compared. Made on first use (gui::overlayStartsOf, OverlayToggleWidget.hpp).
    std::shared_ptr<OverlayStarts> overlayStarts;
    // Gives up this instance's claim on the data tree; run before a restart.
    std::function<void()> releaseInstance;
    // Stop signal of the main screen's loops; nothing raises it before the process ends.
    std::stop_source encerrarMain;
    // Recorded by the main panel's loop, drawn by the advanced page; outlives the window.
    BatteryHistory* batteryHistory = nullptr;
    // Run by the settings page after it changed the games list.
    std::function<void()> gamesChanged;
    // Run by the window-close hook before anything else it does.
    std::function<void()> beforeClose;
    // Fed by the main panel's loop: the average time left, a charger that cannot keep up.
    BatteryWatch* batteryWatch = nullptr;
    // What the notice line last said Optimize saved, kept for the advanced page.
    std::string lastOptimizeSaving;
    // The desktop's notifications (low-battery alerts); may be called from any thread.
    NoticeSink desktopNotices;
    // Holds the settings' power profile during a game session; none: left alone.
    PowerProfileHolder* powerProfiles = nullptr;
    // A game's time left for the overlay's feeds (gui::overlayTimeFieldOf).
    std::shared_ptr<OverlayTimeField> overlayTimeField;
};

}  // namespace quorvane::gui
