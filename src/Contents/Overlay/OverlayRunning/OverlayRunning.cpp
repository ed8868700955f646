/*
 * Finds the overlay among the system's processes. The plain lookup goes by name alone; the
 * stricter ones pass each listed process through overlayIdentity, which wants a matching name plus
 * either the expected executable or an entry in OverlayStarts. Processes are held as an id with a
 * start time, because the system reuses ids. OverlayStarts guards its list with a mutex, since
 * several threads share it.
 */
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"

#include <optional>

#include "Shared/CaseFolding.hpp"

namespace quorvane {

OverlayLookup IsOverlayRunning(const ProcessReader& processes, std::string_view processName) {
    auto listing = processes.ListProcesses();
    if (!listing.ok()) return {false, kNoOverlayPid, listing.error};
    for (const ProcessHandle process : listing.value) {
        auto name = processes.QueryName(process);
        if (name.ok() && equalIgnoringCase(name.value, processName)) return {true, process.pid, std::nullopt};
    }
    // No match leaves the error empty, which is how a caller tells this from a failed listing.
    return {};
}

namespace {

// Whether the process of that id is still the one started then.
bool stillRuns(const ProcessReader& processes, const ProcessIdentity& started) {
    auto now = processes.QueryStartTime({started.pid});
    // A start time that cannot be read counts as ended, so remember drops such an entry and
    // madeHere refuses it.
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
    // With a remembered start of id 40 at time 7, a process 40 that now reports time 9 is a later
    // one and does not match.
    for (const ProcessIdentity& started : started_)
        if (started.pid == process.pid && stillRuns(processes, started)) return true;
    return false;
}

namespace {

// The process's identity when it is the overlay. The start time is read first: a
// process given the id while it is checked has another one, so the identity never
// names a process that was not checked.
std::optional<ProcessIdentity> overlayIdentity(const ProcessReader& processes, ProcessHandle process,
                                               std::string_view processName, const std::string& exePath,
                                               const OverlayStarts& starts) {
    auto started = processes.QueryStartTime(process);
    if (!started.ok()) return std::nullopt;
    auto name = processes.QueryName(process);
    if (!name.ok() || !equalIgnoringCase(name.value, processName)) return std::nullopt;
    auto runs = processes.runsExecutable(process, exePath);
    // Either proof is enough. The remembered starts are asked only when the executable differs or
    // could not be compared.
    if ((runs.ok() && runs.value) || starts.madeHere(processes, process))
        return ProcessIdentity{process.pid, started.value};
    return std::nullopt;
}

}  // namespace

OverlayLookup findOverlay(const ProcessReader& processes, std::string_view processName, const std::string& exePath,
                          const OverlayStarts& starts) {
    auto listing = processes.ListProcesses();
    if (!listing.ok()) return {false, kNoOverlayPid, listing.error};
    for (const ProcessHandle process : listing.value)
        if (auto overlay = overlayIdentity(processes, process, processName, exePath, starts))
            return {true, overlay->pid, std::nullopt, overlay->started};
    return {};
}

Result<std::vector<ProcessIdentity>> overlayProcesses(const ProcessReader& processes, std::string_view processName,
                                                      const std::string& exePath, const OverlayStarts& starts) {
    auto listing = processes.ListProcesses();
    // A failure instead of an empty list, so a caller can tell "no overlay" from "could not look".
    if (!listing.ok()) return Result<std::vector<ProcessIdentity>>::failure(*listing.error);
    std::vector<ProcessIdentity> found;
    for (const ProcessHandle process : listing.value)
        if (auto overlay = overlayIdentity(processes, process, processName, exePath, starts)) found.push_back(*overlay);
    return Result<std::vector<ProcessIdentity>>::success(std::move(found));
}

}  // namespace quorvane
