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

}  // namespace quorvane
