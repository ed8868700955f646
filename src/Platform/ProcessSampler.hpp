#pragma once
// What the user's processes have done since they started: CPU time, wake-ups and GPU
// time, sampled a few times a minute to tell which of them draws the battery.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane {

// One process's running totals at the moment of a sample. Totals only grow while the
// process lives; (pid, startTime) tells it from a later process given the same id.
struct ProcessActivity {
    std::int32_t pid = 0;
    // In ProcessStart's count (clock ticks since boot on Linux, 100 ns since 1601 on Windows).
    std::uint64_t startTime = 0;
    std::string name;                  // image name, as ProcessReader::QueryName gives it
    std::uint64_t cpuNanoseconds = 0;  // user + system, every thread
    // Times the process was put on a processor (Linux: its main thread's, from schedstat);
    // none where the system does not say.
    std::optional<std::uint64_t> wakeups;
    // Busy time of the GPU engines on the process's own GPU clients (Linux: DRM fdinfo);
    // none where the system does not say without privileges.
    std::optional<std::uint64_t> gpuNanoseconds;
    // It holds a device node of the discrete GPU while that GPU is awake.
    bool holdsAwakeDiscreteGpu = false;
};

struct ActivitySample {
    std::vector<ProcessActivity> processes;  // the user's own, ascending id
    // The whole machine's processor time since boot, summed over processors.
    std::uint64_t machineBusyNanoseconds = 0;
    std::uint64_t machineIdleNanoseconds = 0;
    // A hybrid machine's discrete GPU is powered up (read without waking it).
    bool discreteGpuAwake = false;
};

class ProcessSampler {
public:
    virtual ~ProcessSampler() = default;
    // One sample of every process of the current user. Keeps what it learned of each
    // process (name, owner, devices) between calls, so a process costs little once seen.
    // One call at a time; any thread. Fails only when the table cannot be listed.
    virtual Result<ActivitySample> sample() = 0;
};

// This OS's sampler of the running system.
std::unique_ptr<ProcessSampler> makeOsProcessSampler();

}  // namespace quorvane
