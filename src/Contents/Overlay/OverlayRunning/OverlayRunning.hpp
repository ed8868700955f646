#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ProcessKiller.hpp"
#include "Platform/ProcessReader.hpp"

namespace quorvane {

// The image name the overlay program runs under.
inline constexpr std::string_view kOverlayProcessName = "Overlay.exe";
// The process id reported when nothing was found.
inline constexpr std::int32_t kNoOverlayPid = -100;

struct OverlayLookup {
    bool found = false;
    std::int32_t pid = kNoOverlayPid;
    Error error;
    // When the process found started, read before it was checked: a stop by this
    // identity ends the process that was checked or nothing.
    std::uint64_t started = 0;

    ProcessIdentity identity() const { return {pid, started}; }
};

// The overlays this program started, each held by its id and start time, so a process
// the system gives one of those ids later is never taken for it. Added to on the event
// thread, read by the connection steps' threads as well.
class OverlayStarts {
public:
    // Also forgets the earlier starts that have ended.
    void remember(const ProcessReader& processes, const ProcessIdentity& started);
    // Whether `process` is one of those starts, still running.
    bool madeHere(const ProcessReader& processes, ProcessHandle process) const;

private:
    mutable std::mutex mutex_;
    std::vector<ProcessIdentity> started_;
};

// The first process, in the reader's order, whose image name equals `processName`
// ignoring case. A process whose name cannot be read is passed over; a failed listing
// is "not found" with its error.
OverlayLookup IsOverlayRunning(const ProcessReader& processes, std::string_view processName);

// The overlay this program starts: the first process, in the reader's order, named
// `processName` (ignoring case) that runs the executable at `exePath`, or that is one of
// `starts` (whose file may since have been replaced or removed, or be closed to us).
// Another program of that name is not it, nor one whose executable cannot be compared
// unless this program started it, nor one whose start time cannot be read.
OverlayLookup findOverlay(const ProcessReader& processes, std::string_view processName, const std::string& exePath,
                          const OverlayStarts& starts);

// Every such process, in the reader's order; the listing's failure as it is.
Result<std::vector<ProcessIdentity>> overlayProcesses(const ProcessReader& processes, std::string_view processName,
                                                      const std::string& exePath, const OverlayStarts& starts);

}  // namespace quorvane
