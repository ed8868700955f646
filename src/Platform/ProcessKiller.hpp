#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane {

// Which step of ending a process by id failed.
enum class TerminateStep { Open, Terminate };

struct TerminateFailure {
    TerminateStep step = TerminateStep::Open;
    std::string text;
};

// One process as the system started it: its id and the moment it started, so an id the
// system has given to another process since is never taken for it.
struct ProcessIdentity {
    std::int32_t pid = 0;
    // Linux: start time in clock ticks since boot; Windows: creation time in 100 ns ticks.
    std::uint64_t started = 0;
    bool operator==(const ProcessIdentity&) const = default;
};

// How a process was started: what it takes to start it the same way again.
struct LaunchRecord {
    // The arguments after the program's own name.
    std::vector<std::string> arguments;
    std::string workingFolder;
    // What to start, when not the process's executable: a script its interpreter ran,
    // as the command line names it (relative to the working folder when not absolute).
    std::string program;
    bool operator==(const LaunchRecord&) const = default;
};

class ProcessKiller {
public:
    virtual ~ProcessKiller() = default;
    // Force-ends every process of the current user whose image name is `imageName`
    // (Windows: the system's taskkill.exe with /F and /PID for each of them, waited for;
    // another user's or a service's process of that name is neither ended nor a failure).
    // Never the own process. Fails when none was found or one could not be ended
    // ("exit status N" from taskkill on Windows).
    virtual Error killByImageName(const std::string& imageName) = 0;
    // Ends that process by force, through a handle (Linux: a pidfd) opened before its
    // start time is checked, so an id the system has given to another process since is
    // never ended: that fails at Open, as for a process that has ended.
    virtual std::optional<TerminateFailure> terminate(const ProcessIdentity& process) = 0;

    // The current user's processes of that image name (ignoring case), as kill by image
    // name would find them: never the own process or one it is spared for.
    virtual Result<std::vector<ProcessIdentity>> ownProcessesNamed(const std::string& imageName) = 0;
    // True once that process has ended; an id now naming another process counts as ended.
    virtual bool hasEnded(const ProcessIdentity& process) = 0;
    // Asks each process to close (Linux SIGTERM; Windows the system's taskkill without
    // /F, by id, which a process without a window refuses), all at once, waiting for none.
    // An id that names another process by now is not touched.
    virtual Error askToClose(const std::vector<ProcessIdentity>& processes) = 0;
    // Ends each process by force (SIGKILL; taskkill /F /PID), with the same care.
    virtual Error forceClose(const std::vector<ProcessIdentity>& processes) = 0;
    // The process's command line and working folder, read while it runs.
    virtual Result<LaunchRecord> launchRecord(const ProcessIdentity& process) = 0;
};

}  // namespace quorvane
