#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane {

struct ProcessHandle {
    std::int32_t pid = 0;
};

class ProcessReader {
public:
    virtual ~ProcessReader() = default;
    // The current user's processes, ascending process id; failure text reads
    // "could not get Processes <cause>".
    virtual Result<std::vector<ProcessHandle>> ListProcesses() const = 0;
    // Image name as the process table records it (UTF-8).
    virtual Result<std::string> QueryName(ProcessHandle process) const = 0;
    virtual Result<std::string> QueryExePath(ProcessHandle process) const = 0;
    // Whether the process runs the executable file at `path`: the same file, whatever
    // name leads to it (the OS readers compare the files' identities; this default, for
    // fakes, the paths).
    virtual Result<bool> runsExecutable(ProcessHandle process, const std::string& path) const {
        auto exePath = QueryExePath(process);
        if (!exePath.ok()) return Result<bool>::failure(*exePath.error);
        return Result<bool>::success(exePath.value == path);
    }
    // 100 x CPU seconds / seconds alive, not divided by processors.
    virtual Result<double> QueryCPUUsage(ProcessHandle process) const = 0;
    // "DOMAIN\account"; a single backslash with an error when only the name lookup fails.
    virtual Result<std::string> QueryUser(ProcessHandle process) const = 0;
};

}  // namespace quorvane
