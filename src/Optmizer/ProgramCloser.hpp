#pragma once
// Closing chosen programs without losing their work: every process of every program is
// asked to close at once, then the closer is looked at in steps (so a window can keep
// drawing) until all have ended or the wait is over. What still runs is only ended by
// force when the caller says so.
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "Optmizer/ClosedProgramsLog.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

class ProgramCloser {
public:
    using Clock = std::chrono::steady_clock;
    // How long the asked programs get, all together, to end.
    static constexpr std::chrono::seconds kWait{5};

    // Finds every own process of each chosen program's image name and reads how the
    // oldest of them was started. A program with none running is printed and left out.
    ProgramCloser(const Platform& platform, const std::vector<ProcessInfo>& chosen);

    // The programs that will be asked, in the chosen order, as the log names them.
    std::vector<ClosedProgram> toClose() const;
    // Asks every process at once; the wait starts at `now`.
    void askAll(Clock::time_point now);
    // One look at who has ended; true when all have, or the wait is over.
    bool step(Clock::time_point now);
    // Ends what still runs by force; the wait starts again at `now` for those.
    void forceStillRunning(Clock::time_point now);

    // In the chosen order.
    std::vector<ClosedProgram> ended() const;
    std::vector<ProcessInfo> stillRunning() const;
    std::size_t programCount() const { return programs_.size(); }
    std::size_t endedCount() const;
    // True once forceStillRunning has been called.
    bool wasForced() const { return forced_; }

private:
    struct Program {
        ClosedProgram closed;
        std::vector<ProcessIdentity> processes;
        bool ended = false;
    };
    std::vector<ProcessIdentity> processesOf(bool ended) const;
    void lookAt(Program& program);

    Platform platform_;
    std::vector<Program> programs_;
    Clock::time_point deadline_{};
    bool forced_ = false;
};

}  // namespace quorvane
