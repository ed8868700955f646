#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Common/LoggedStop.hpp"
#include "Optmizer/ClosedProgramsLog.hpp"
#include "Optmizer/ProgramCloser.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Platform/ImageNameCase.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

// True unless the whitelist holds exactly the JSON string "true" for `name`; where image
// names ignore letter case (Windows), for any key equal to it but for case.
bool NotInWhitelist(const std::string& name, const JsonObject& whitelist, NameCase nameCase = imageNameCase());

// The printed line of a run refused because the whitelist file holds something other
// than a JSON object.
inline constexpr const char* kBrokenWhitelistMessage =
    "O arquivo src/Configurations/whitelist.json não contém um objeto JSON; nenhum programa foi encerrado.";

// How a run ended: a stop for the caller to make, or a failure the user must also see
// in the notice line (its line is printed already).
struct OptimizeOutcome {
    std::optional<Stop> stop;
    std::optional<Notice> notice;
    // False when the run closed nothing because the whitelist could not be read as one.
    bool ran = true;
};

// The first half of a run: the survey, the log's existence, the whitelist and the
// candidate rule. `toClose` is empty unless the outcome lets the run go on (no stop,
// `ran`). Quorvane itself and a program whose log line could not be read back are never
// chosen.
struct OptimizePlan {
    OptimizeOutcome outcome;
    std::vector<ProcessInfo> toClose;
};
OptimizePlan planOptimize(const Platform& platform);

// Names every program to be closed in the log and the launch file before the first is
// asked, so a failed write closes nothing: its text is then a logged stop's message.
Error recordBeforeClosing(const Platform& platform, const ProgramCloser& closer);

// Rewrites the log and the launch file with only the programs that have ended, in the
// chosen order (after a force, the forced ones that ended among them). A failed write is printed and comes back as the notice to show.
std::optional<Notice> recordEnded(const Platform& platform, const ProgramCloser& closer);

// Whether an image name is one a run must never close.
using ProtectedName = std::function<bool(const std::string& name)>;

// What a run does with the record an earlier run left: a tap of Optimize replaces it (the
// log then names what that run closed); a game session's run keeps it and adds its own
// programs after it, so what the user's Optimize closed can still be reopened.
enum class EarlierRecord { Replaced, Kept };

// A run without a window, looked at in steps so that an event loop can turn between
// looks. Plans (besides Quorvane and the whitelist, sparing what `isProtected` names),
// logs and asks every chosen program at once when made. Nothing is forced. Keeping the
// earlier record, a record that cannot be read stops the run before anything is asked.
class WindowlessClose {
public:
    WindowlessClose(const Platform& platform, const ProtectedName& isProtected, ProgramCloser::Clock::time_point now,
                    EarlierRecord earlier = EarlierRecord::Replaced);

    // One look; true once every asked program has ended or the wait is over, and at once
    // when the plan or the log stopped the run.
    bool step(ProgramCloser::Clock::time_point now);
    // Ends the run where it stands, however far the wait has come: the log keeps only
    // what ended (of this run's programs). `closed` receives the programs that ended, as Reopen starts them again;
    // `stillRunning` the names of those that did not. Call once.
    OptimizeOutcome finish(std::vector<ClosedProgram>& closed, std::vector<std::string>& stillRunning);

private:
    Error recordBefore();
    std::optional<Notice> recordAfter();

    Platform platform_;
    EarlierRecord earlier_;
    OptimizeOutcome outcome_;
    std::optional<ProgramCloser> closer_;
};

// How a blocking run waits between looks at the closing programs.
struct ClosingPace {
    std::function<ProgramCloser::Clock::time_point()> now = [] { return ProgramCloser::Clock::now(); };
    std::function<void()> pause;  // empty: a short sleep
};

// A whole run without a window: plans, asks every chosen program to close, waits until
// all have ended or the wait is over, and logs only what ended. Nothing is forced.
// A failed survey, log or whitelist read gives the stop for the caller to make; nothing
// after it ran. `closed`, when given, receives the names of the programs that ended, in
// order; `stillRunning` those that did not.
OptimizeOutcome Optimizer_function(const Platform& platform, std::vector<std::string>* closed = nullptr,
                                   std::vector<std::string>* stillRunning = nullptr, const ClosingPace& pace = {});

}  // namespace quorvane
