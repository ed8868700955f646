#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/ProcessSampler.hpp"

namespace quorvane {

// Samples the user's processes from a /proc tree and the GPUs from a /sys tree (the real
// ones, or a test's fake trees). Per process each sample reads `stat` and `schedstat`;
// the owner and name are read once, the open files when it is first seen and again
// after it has run for a few samples, and the fdinfo of its GPU files each sample.
class LinuxProcessSampler final : public ProcessSampler {
public:
    explicit LinuxProcessSampler(std::string procRoot = "/proc", std::string sysRoot = "/sys");
    // Samples the processes of `ownerUid` instead of our own real uid's (tests).
    LinuxProcessSampler(std::string procRoot, std::string sysRoot, uid_t ownerUid);

    Result<ActivitySample> sample() override;

private:
    // What is kept of a process between samples, by id; a new folder inode under the id
    // is a new process.
    struct Known {
        std::uint64_t inode = 0;
        std::uint64_t startTime = 0;
        bool own = false;
        std::string name;
        std::vector<int> gpuFiles;           // descriptors open on a DRM node
        std::vector<std::string> gpuNodes;   // the nodes they name (renderD128)
        std::uint64_t cpuAtScan = 0;
        std::uint64_t scannedAt = 0;  // the sample count of the last look at its files
        bool scanned = false;
        std::uint64_t seenAt = 0;
    };

    bool refreshKnown(Known& known, std::int32_t pid, std::uint64_t inode);
    void scanFiles(Known& known, std::int32_t pid);
    std::optional<std::uint64_t> gpuTime(Known& known, std::int32_t pid);

    std::string procRoot_;
    std::string sysRoot_;
    uid_t ownerUid_;
    long ticksPerSecond_;
    std::uint64_t samples_ = 0;
    std::unordered_map<std::int32_t, Known> known_;
};

}  // namespace quorvane
