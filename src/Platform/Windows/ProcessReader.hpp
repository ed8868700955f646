#pragma once
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/ProcessReader.hpp"
#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/ProcessNameCache.hpp"

namespace quorvane {

// Reads the process table through the Toolhelp snapshot and limited-query handles.
class WindowsProcessReader final : public ProcessReader {
public:
    // Prepares a thread token with the debug privilege (granted only to administrators)
    // that each process open wears for that call alone; the process's own token never
    // has it enabled, so the programs it starts do not inherit it. A refusal is silent.
    WindowsProcessReader();
    Result<std::vector<ProcessHandle>> ListProcesses() const override;
    // From the table of the last listing; a fresh snapshot only for an id it lacks.
    Result<std::string> QueryName(ProcessHandle process) const override;
    Result<std::string> QueryExePath(ProcessHandle process) const override;
    // The image QueryFullProcessImageNameW names and `path` are the same file (volume
    // serial number and file index).
    Result<bool> runsExecutable(ProcessHandle process, const std::string& path) const override;
    // The creation time, as GetProcessTimes gives it.
    Result<std::uint64_t> QueryStartTime(ProcessHandle process) const override;
    Result<double> QueryCPUUsage(ProcessHandle process) const override;
    Result<std::string> QueryUser(ProcessHandle process) const override;
    // One snapshot, kept for the name queries; a process is opened for its creation
    // time and owner once, on the first snapshot that shows its id under that image
    // name (for Matching, only when the filter takes the name).
    Result<std::vector<ProcessSighting>> ListNewProcesses(Sightings which, const NameFilter& wanted) const override;
    bool imagesChangeInPlace() const override { return false; }

private:
    struct KnownStart {
        std::string name;
        std::uint64_t startTime = 0;
        bool own = false;
        // Opened for its start time and owner.
        bool read = false;
    };
    Result<windows::Handle> openForQuery(ProcessHandle process) const;
    KnownStart learnStart(const windows::ProcessEntry& entry, const std::string& ownSid) const;

    windows::Handle debugToken_;
    mutable windows::ProcessNameCache names_;
    mutable std::mutex startsMutex_;
    mutable std::unordered_map<std::int32_t, KnownStart> starts_;
    mutable bool primed_ = false;
};

}  // namespace quorvane
