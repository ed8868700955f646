#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"

#include "Platform/CaseFolding.hpp"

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

bool isOverlay(const ProcessReader& processes, ProcessHandle process, std::string_view processName,
               const std::string& exePath) {
    auto name = processes.QueryName(process);
    if (!name.ok() || !equalIgnoringCase(name.value, processName)) return false;
    auto runs = processes.runsExecutable(process, exePath);
    return runs.ok() && runs.value;
}

}  // namespace

OverlayLookup findOverlay(const ProcessReader& processes, std::string_view processName, const std::string& exePath) {
    auto listing = processes.ListProcesses();
    if (!listing.ok()) return {false, kNoOverlayPid, listing.error};
    for (const ProcessHandle process : listing.value)
        if (isOverlay(processes, process, processName, exePath)) return {true, process.pid, std::nullopt};
    return {};
}

Result<std::vector<std::int32_t>> overlayProcesses(const ProcessReader& processes, std::string_view processName,
                                                   const std::string& exePath) {
    auto listing = processes.ListProcesses();
    if (!listing.ok()) return Result<std::vector<std::int32_t>>::failure(*listing.error);
    std::vector<std::int32_t> pids;
    for (const ProcessHandle process : listing.value)
        if (isOverlay(processes, process, processName, exePath)) pids.push_back(process.pid);
    return Result<std::vector<std::int32_t>>::success(std::move(pids));
}

}  // namespace quorvane
