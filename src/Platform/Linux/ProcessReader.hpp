#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Platform/ProcessReader.hpp"

namespace quorvane {

// Reads the process table from a /proc tree (the real one, or a test's fake tree).
class LinuxProcessReader final : public ProcessReader {
public:
    // Seconds since boot, on the clock that process start times count on.
    using BootClock = std::function<Result<double>()>;
    static Result<double> secondsSinceBoot();

    explicit LinuxProcessReader(std::string root = "/proc", BootClock bootClock = secondsSinceBoot);
    // Lists the processes of `ownerUid` instead of our own real uid's (tests).
    LinuxProcessReader(std::string root, BootClock bootClock, uid_t ownerUid);
    Result<std::vector<ProcessHandle>> ListProcesses() const override;
    Result<std::string> QueryName(ProcessHandle process) const override;
    Result<std::string> QueryExePath(ProcessHandle process) const override;
    // The `exe` link's target and `path` are the same file (device and inode).
    Result<bool> runsExecutable(ProcessHandle process, const std::string& path) const override;
    Result<double> QueryCPUUsage(ProcessHandle process) const override;
    Result<std::string> QueryUser(ProcessHandle process) const override;

private:
    std::string folder(ProcessHandle process) const;
    Result<std::string> accountName(uid_t uid) const;

    std::string root_;
    BootClock bootClock_;
    uid_t ownerUid_;
    long ticksPerSecond_;
    // Account names do not change while we run; a survey asks for the same few many times.
    mutable std::mutex accountsMutex_;
    mutable std::map<uid_t, std::string> accounts_;
};

}  // namespace quorvane
