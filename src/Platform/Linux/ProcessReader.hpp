#pragma once
#include <string>

#include "Platform/ProcessReader.hpp"

namespace quorvane {

// Reads the process table from a /proc tree.
class LinuxProcessReader final : public ProcessReader {
public:
    explicit LinuxProcessReader(std::string root = "/proc") : root_(std::move(root)) {}
    Result<std::vector<ProcessHandle>> ListProcesses() const override;
    Result<std::string> QueryName(ProcessHandle process) const override;
    Result<std::string> QueryExePath(ProcessHandle process) const override;
    Result<double> QueryCPUUsage(ProcessHandle process) const override;
    Result<std::string> QueryUser(ProcessHandle process) const override;

private:
    std::string root_;
};

}  // namespace quorvane
