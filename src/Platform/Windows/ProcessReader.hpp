#pragma once
#include "Platform/ProcessReader.hpp"

namespace quorvane {

// Reads the process table through the Toolhelp snapshot and limited-query handles.
class WindowsProcessReader final : public ProcessReader {
public:
    // Asks once for the debug privilege (granted only to administrators); a refusal is silent.
    WindowsProcessReader();
    Result<std::vector<ProcessHandle>> ListProcesses() const override;
    Result<std::string> QueryName(ProcessHandle process) const override;
    Result<std::string> QueryExePath(ProcessHandle process) const override;
    Result<double> QueryCPUUsage(ProcessHandle process) const override;
    Result<std::string> QueryUser(ProcessHandle process) const override;
};

}  // namespace quorvane
