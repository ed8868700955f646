#pragma once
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
    Result<double> QueryCPUUsage(ProcessHandle process) const override;
    Result<std::string> QueryUser(ProcessHandle process) const override;

private:
    Result<windows::Handle> openForQuery(ProcessHandle process) const;

    windows::Handle debugToken_;
    mutable windows::ProcessNameCache names_;
};

}  // namespace quorvane
