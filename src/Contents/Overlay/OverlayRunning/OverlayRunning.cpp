#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"

#include "Shared/CaseFolding.hpp"

namespace quorvane {

OverlayLookup IsOverlayRunning(const ProcessReader& processes, std::string_view processName) {
    auto listing = processes.ListProcesses();
    if (!listing.ok()) return {false, kNoOverlayPid, listing.error};
    for (const ProcessHandle process : listing.value) {
        auto name = processes.QueryName(process);
        if (name.ok() && equalIgnoringCase(name.value, processName)) return {true, process.pid, std::nullopt};
    }
    return {};
}

namespace {

// Whether the process of that id is still the one started then.
bool stillRuns(const ProcessReader& processes, const ProcessIdentity& started) {
    auto now = processes.QueryStartTime({started.pid});
    return now.ok() && now.value == started.started;
}

}  // namespace

void OverlayStarts::remember(const ProcessReader& processes, const ProcessIdentity& started) {
    std::lock_guard lock(mutex_);
    std::erase_if(started_, [&](const ProcessIdentity& earlier) { return !stillRuns(processes, earlier); });
    // Without its start time an id could later name anyone.
    if (started.started != 0) started_.push_back(started);
}

bool OverlayStarts::madeHere(const ProcessReader& processes, ProcessHandle process) const {
    std::lock_guard lock(mutex_);
    for (const ProcessIdentity& started : started_)
        if (started.pid == process.pid && stillRuns(processes, started)) return true;
    return false;
}

namespace {

bool isOverlay(const ProcessReader& processes, ProcessHandle process, std::string_view processName,
               const std::string& exePath, const OverlayStarts& starts) {
    auto name = processes.QueryName(process);
    if (!name.ok() || !equalIgnoringCase(name.value, processName)) return false;
    auto runs = processes.runsExecutable(process, exePath);
    if (runs.ok() && runs.value) return true;
    return starts.madeHere(processes, process);
}

}  // namespace

OverlayLookup findOverlay(const ProcessReader& processes, std::string_view processName, const std::string& exePath,
                          const OverlayStarts& starts) {
    auto listing = processes.ListProcesses();
    if (!listing.ok()) return {false, kNoOverlayPid, listing.error};
    for (const ProcessHandle process : listing.value)
        if (isOverlay(processes, process, processName, exePath, starts)) return {true, process.pid, std::nullopt};
    return {};
}

Result<std::vector<std::int32_t>> overlayProcesses(const ProcessReader& processes, std::string_view processName,
                                                   const std::string& exePath, const OverlayStarts& starts) {
    auto listing = processes.ListProcesses();
    if (!listing.ok()) return Result<std::vector<std::int32_t>>::failure(*listing.error);
    std::vector<std::int32_t> pids;
    for (const ProcessHandle process : listing.value)
        if (isOverlay(processes, process, processName, exePath, starts)) pids.push_back(process.pid);
    return Result<std::vector<std::int32_t>>::success(std::move(pids));
}

}  // namespace quorvane
