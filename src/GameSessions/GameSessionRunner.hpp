#pragma once
// What Quorvane does when a game session starts and ends: the switches of the settings
// file decide whether the optimizer runs, whether the overlay follows the game and
// whether the programs closed for it come back; every ended session is recorded.
// Runs on the event loop, like the taps whose work it does; the wait for the programs a
// start closes is looked at in steps, so the window keeps answering.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameSessions/SessionEnergy.hpp"
#include "GameSessions/SessionRecord.hpp"
#include "Optmizer/Optimizer.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

struct SessionHooks {
    // Starts the overlay when none runs; true when it started one.
    std::function<bool()> startOverlay;
    // Stops the overlay that startOverlay started, when it still runs.
    std::function<void()> stopOverlay;
    NoticeSink notices;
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
    // One reading of the batteries along a running session, for a battery whose energy
    // counter does not move while it reports its power.
    void sample();
    // Quorvane closes: a running session is recorded, and nothing else is done.
    void recordAtClose();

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

    Platform platform_;
    SessionHooks hooks_;
    std::optional<Session> session_;
};

// "<game> ended: 42 min, 18.2 Wh, 26 W on average", in the table's language.
Notice sessionEndedNotice(const GameSessionRecord& record);

}  // namespace quorvane
