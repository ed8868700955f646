#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/ProcessSampler.hpp"

namespace quorvane {

// Samples the user's processes from a /proc tree and the GPUs from a /sys tree (the real
// ones, or a test's fake trees). A sample lists the folder and reads, per process that
// ran or woke lately, `stat`, `schedstat` and the fdinfo of its GPU files; a sleeping
// one is read again every 12 s. The owner and name are read once; on a machine with a
// GPU, the open files when a process is first seen and again at most once a minute
// after it ran. A process is the user's when its folder and its real uid are (so one
// that made itself undumpable, whose folder the kernel gives to root, is left out).
class LinuxProcessSampler final : public ProcessSampler {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit LinuxProcessSampler(std::string procRoot = "/proc", std::string sysRoot = "/sys");
    // Samples the processes of `ownerUid` instead of our own real uid's, and tells the
    // time by `now` (tests, benchmarks).
    LinuxProcessSampler(std::string procRoot, std::string sysRoot, uid_t ownerUid, Now now = Clock::now);

    Result<ActivitySample> sample() override;

private:
    // What is kept of a process between samples, by id; a new folder inode under the id
    // is a new process.
    struct Known {
        std::uint64_t inode = 0;
        bool own = false;
        bool ignored = false;  // a kernel thread or a zombie: never reported
        std::string name;
        ProcessActivity activity;  // as last read
        bool observed = false;
        bool quiet = false;  // neither ran nor woke between its last two reads
        Clock::time_point observedAt{};
        std::vector<int> gpuFiles;          // descriptors open on a DRM node
        std::vector<std::string> gpuNodes;  // the nodes they name (renderD128)
        std::uint64_t cpuAtScan = 0;
        Clock::time_point scannedAt{};
        bool scanned = false;
        std::uint64_t seenAt = 0;  // the sample count of the last listing that showed it
    };

    bool refreshKnown(Known& known, std::int32_t pid, std::uint64_t inode);
    bool observe(Known& known, std::int32_t pid, std::uint64_t inode, bool anyGpu, Clock::time_point now);
    void scanFiles(Known& known, std::int32_t pid, Clock::time_point now);
    std::optional<std::uint64_t> gpuTime(Known& known, std::int32_t pid);

    std::string procRoot_;
    std::string sysRoot_;
    uid_t ownerUid_;
    Now now_;
    long ticksPerSecond_;
    std::uint64_t samples_ = 0;
    std::unordered_map<std::int32_t, Known> known_;
};

}  // namespace quorvane
