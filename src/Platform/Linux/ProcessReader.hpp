#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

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
    // The 22nd field of stat: clock ticks since boot.
    Result<std::uint64_t> QueryStartTime(ProcessHandle process) const override;
    Result<double> QueryCPUUsage(ProcessHandle process) const override;
    Result<std::string> QueryUser(ProcessHandle process) const override;
    // One listing of the folder; the start time and owner of a process are read once,
    // on the second listing that shows its folder (the same inode number under the id).
    Result<std::vector<ProcessStart>> ListProcessStarts() const override;
    // From the last process id the kernel gave out (the fifth field of loadavg in the
    // root), compared with its value before the last listing.
    bool mayHaveNewProcesses() const override;

private:
    struct KnownStart {
        std::uint64_t inode = 0;
        std::uint64_t startTime = 0;
        bool own = false;
        // Start time and owner read (on the second listing that showed the folder).
        bool read = false;
        // The listing that saw it last.
        std::uint64_t generation = 0;
    };

    std::string folder(ProcessHandle process) const;
    Result<std::string> accountName(uid_t uid) const;

    std::string root_;
    BootClock bootClock_;
    uid_t ownerUid_;
    long ticksPerSecond_;
    // Account names do not change while we run; a survey asks for the same few many times.
    mutable std::mutex accountsMutex_;
    mutable std::map<uid_t, std::string> accounts_;
    // What the last ListProcessStarts learned, by process id.
    mutable std::mutex startsMutex_;
    mutable std::unordered_map<std::int32_t, KnownStart> starts_;
    mutable std::uint64_t startsGeneration_ = 0;
    // The last process id given out before the last listing, and whether that listing
    // left processes to report on the next one.
    mutable std::optional<std::int64_t> lastPidBeforeListing_;
    mutable bool startsPending_ = true;
};

}  // namespace quorvane
