#include "Platform/Linux/ProcessReader.hpp"

namespace quorvane {

// PLACEHOLDER until the /proc reader lands.
Result<std::vector<ProcessHandle>> LinuxProcessReader::ListProcesses() const { return {}; }
Result<std::string> LinuxProcessReader::QueryName(ProcessHandle) const { return Result<std::string>::failure("not built"); }
Result<std::string> LinuxProcessReader::QueryExePath(ProcessHandle) const { return Result<std::string>::failure("not built"); }
Result<double> LinuxProcessReader::QueryCPUUsage(ProcessHandle) const { return Result<double>::failure("not built"); }
Result<std::string> LinuxProcessReader::QueryUser(ProcessHandle) const { return Result<std::string>::failure("not built"); }

}  // namespace quorvane
