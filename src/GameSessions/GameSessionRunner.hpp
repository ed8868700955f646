#pragma once
// What Quorvane does when a game session starts and ends: the switches of the settings
// file decide whether the optimizer runs, whether the overlay follows the game and
// whether the programs closed for it come back; every ended session is recorded.
// Runs on the event loop, like the taps whose work it does; the wait for the programs a
// start closes is looked at in steps, so the window keeps answering.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameSessions/GameTimeLeft.hpp"
#include "GameSessions/SessionEnergy.hpp"
#include "GameSessions/SessionRecord.hpp"
#include "Optmizer/Optimizer.hpp"
#include "Platform/Platform.hpp"
#include "Platform/PowerProfileHolder.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

struct SessionHooks {
    // Starts the overlay when none runs; true when it started one.
    std::function<bool()> startOverlay;
    // Stops the overlay that startOverlay started, when it still runs.
    std::function<void()> stopOverlay;
    NoticeSink notices;
    // Holds the settings' power profile while the game runs on battery; none: left alone.
    PowerProfileHolder* profiles = nullptr;
    // The averaged time left of the batteries as they read now, in hours, when known:
    // what a game with too few sessions of its own is told.
    std::function<std::optional<double>(const BatteryList&)> averagedHoursLeft;
    // The game's time left as the overlay's time field shows it; empty: the batteries' own.
    std::function<void(std::optional<std::string>)> overlayTimeLeft;
};

class GameSessionRunner {
public:
    GameSessionRunner(Platform platform, SessionHooks hooks);

    // A session began with `game`; `isGame` names every listed game, none of which the
    // optimizer may close. The programs to close are asked at once; the start's notice
    // and the overlay follow once they have ended (see lookAtClosing).
    void begin(const std::string& game, const ProtectedName& isGame);
    // True while the start waits for the programs it asked to close.
    bool closing() const { return session_ && session_->closing.has_value(); }
    // One look at those programs; the start is completed once all have ended or their
    // wait is over. The caller's event loop turns between looks.
    void lookAtClosing();
    // The last game process is gone; a start still waiting is completed first.
    void end();
    // Quorvane closes: a running session is recorded and its power profile released, and
    // nothing else is done.
    void recordAtClose();
    // One look at the batteries during a session (each poll): a reading for a battery whose
    // energy counter does not move while it reports its power, the time spent on battery,
    // the charger plugged in or out (the power profile released or held again), and the
    // game's time left told again once it changed by a quarter.
    void watchBatteries();

    bool running() const { return session_.has_value(); }

private:
    struct Session {
        std::string game;
        std::int64_t start = 0;
        BatterySnapshot batteries;
        DischargeMeter discharge;
        std::optional<WindowlessClose> closing;
        std::vector<ClosedProgram> closed;
        bool overlayWanted = false;
        bool startedOverlay = false;
        std::optional<Notice> settingsNotice;
        // The start's notice is told: the session's battery work may begin.
        bool started = false;
        std::string profile;
        bool profileHeld = false;
        bool onBattery = false;
        std::int64_t lastLook = 0;
        std::int64_t onBatterySeconds = 0;
        UsualDraw usual;
        std::optional<double> toldHours;
        // What was said when the profile was last asked for, until its answer came.
        std::optional<Notice> lastTold;
    };
    // Ends the start's wait where it stands (while closing()); what it closed, or why it
    // could not, is told.
    Notice settleClosing(Session& session);
    void completeStart();
    // Appends the session's line; `failed` holds why it could not be.
    GameSessionRecord record(Session& session, Error& failed);
    // Takes what the end reopened out of the closed-programs record; the failure's notice.
    std::optional<Notice> forgetReopened(const std::vector<ClosedProgram>& started) const;
    void say(Notice notice) const;
    void countBatteryTime(Session& session);
    // The game's time left now, for the notice line and the overlay.
    std::optional<GameTimeLeft> timeLeftNow(const Session& session, const BatteryList& list) const;
    // The time-left part when it is to be told: at the start, on a return to battery, and
    // after a change by a quarter. Also hands it to the overlay.
    std::optional<Notice> timeLeftToTell(Session& session, const BatteryList& list);
    void holdProfile(Session& session);
    // The part that says so, when a hold was asked for.
    std::optional<Notice> releaseProfile(Session& session, const char* key);
    void onProfileEvent(const PowerProfileEvent& event);

    Platform platform_;
    SessionHooks hooks_;
    std::optional<Session> session_;
    // The holder's answers come later; they are dropped once the runner is gone.
    std::shared_ptr<GameSessionRunner*> self_ = std::make_shared<GameSessionRunner*>(this);
};

// "<game> ended: 42 min, 18.2 Wh, 26 W on average", in the table's language.
Notice sessionEndedNotice(const GameSessionRecord& record);

}  // namespace quorvane
