#pragma once
#include <cmath>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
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

// A process ListNewProcesses found, with its image name then.
struct ProcessSighting {
    ProcessStart start;
    std::string name;

    bool operator==(const ProcessSighting&) const = default;
};

// Which processes ListNewProcesses reports.
enum class Sightings {
    // The whole table's, those whose image name the filter takes; the names of the rest
    // are read and nothing more. Starts the count of new processes afresh.
    Matching,
    // Those made since the previous call, each once, whatever their names; the cost
    // follows what is new, not the table. The first call counts as Matching.
    New,
};

using NameFilter = std::function<bool(const std::string&)>;

// A process of the current user busy enough for the survey, with the answers of the
// name, path and user queries (empty where one failed; the user a lone backslash when
// only its name lookup failed).
struct BusyProcess {
    std::int32_t pid = 0;
    std::string name;
    std::string exePath;
    double cpu = 0;
    std::string user;

    bool operator==(const BusyProcess&) const = default;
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
    // The current user's processes whose CPU figure (QueryCPUUsage's) is finite and at
    // least `minimumCpu`, ascending process id; fails as ListProcesses does. This
    // default asks every query of every process; the OS readers read the CPU first.
    virtual Result<std::vector<BusyProcess>> ListBusyProcesses(double minimumCpu) const {
        auto listed = ListProcesses();
        if (!listed.ok()) return Result<std::vector<BusyProcess>>::failure(*listed.error);
        std::vector<BusyProcess> busy;
        for (const auto& handle : listed.value) {
            auto name = QueryName(handle);
            auto path = QueryExePath(handle);
            auto cpu = QueryCPUUsage(handle);
            auto user = QueryUser(handle);
            if (!cpu.ok() || !std::isfinite(cpu.value) || cpu.value < minimumCpu) continue;
            busy.push_back(
                {handle.pid, std::move(name.value), std::move(path.value), cpu.value, std::move(user.value)});
        }
        return Result<std::vector<BusyProcess>>::success(std::move(busy));
    }
    // The current user's running processes with their start times and image names, for
    // a poll made every second (see Sightings). May be called from another thread than
    // the queries above, one call at a time. Readers without it fail.
    virtual Result<std::vector<ProcessSighting>> ListNewProcesses(Sightings which, const NameFilter& wanted) const {
        (void)which;
        (void)wanted;
        return Result<std::vector<ProcessSighting>>::failure("process start times are not available");
    }
    // Whether the last ListNewProcesses call also reported every process that came to
    // run another program, or took another name or owner, since the call before (again,
    // with its name then): the names of recent processes need no other look for that
    // while. Readers that cannot tell say false.
    virtual bool reportedEveryChange() const { return false; }
    // No New call follows until a Matching one: the reader may let go of what it keeps
    // for them. A New call after this counts as Matching.
    virtual void endSightings() const {}
    // Whether a running process can come to run another program under its id (exec on
    // Linux); a Windows process keeps its image for life.
    virtual bool imagesChangeInPlace() const { return true; }
    // The image name of the process while it runs; nothing once it has ended (a zombie
    // has) or when its id has gone to a later process.
    virtual std::optional<std::string> QueryRunningName(ProcessStart process) const {
        auto started = QueryStartTime({process.pid});
        if (!started.ok() || started.value != process.startTime) return std::nullopt;
        auto name = QueryName({process.pid});
        if (!name.ok()) return std::nullopt;
        return name.value;
    }
};

}  // namespace quorvane
