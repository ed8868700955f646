#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane {

struct ProcessHandle {
    std::int32_t pid = 0;
};

// One listed process and when it started, in the system's own count (clock ticks since
// boot on Linux, 100 ns since 1601 on Windows): with the id it tells a process from a
// later one that was given the same id.
struct ProcessStart {
    std::int32_t pid = 0;
    std::uint64_t startTime = 0;

    auto operator<=>(const ProcessStart&) const = default;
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
    // When the process started, in ProcessStart's count (the `started` of the launcher's
    // and the killer's ProcessIdentity). Readers without it fail.
    virtual Result<std::uint64_t> QueryStartTime(ProcessHandle) const {
        return Result<std::uint64_t>::failure("process start times are not available");
    }
    // 100 x CPU seconds / seconds alive, not divided by processors.
    virtual Result<double> QueryCPUUsage(ProcessHandle process) const = 0;
    // "DOMAIN\account"; a single backslash with an error when only the name lookup fails.
    virtual Result<std::string> QueryUser(ProcessHandle process) const = 0;
    // The current user's processes with their start times, ascending process id. Made
    // to be asked every second: a process is reported from the second call that finds
    // it, so one that lives less than the time between two calls costs only its entry
    // in the system's list; its start time and owner are read once, and again only when
    // that entry shows another process under the id. May be called from another thread
    // than the queries above, one call at a time. Readers without it fail.
    virtual Result<std::vector<ProcessStart>> ListProcessStarts() const {
        return Result<std::vector<ProcessStart>>::failure("process start times are not available");
    }
    // False only when, for certain, no process has been created since the last
    // ListProcessStarts and that call reported every process it found, so a new one
    // would list nothing new; a check far cheaper than the listing. Readers that cannot
    // tell say true.
    virtual bool mayHaveNewProcesses() const { return true; }
};

}  // namespace quorvane
