#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Platform/ProcessSampler.hpp"

namespace quorvane {

// Samples the user's processes through the Toolhelp snapshot and GetProcessTimes on a
// limited-query handle. Windows gives neither wake-ups nor GPU time per process without
// privileges or undocumented calls, so those stay unknown.
class WindowsProcessSampler final : public ProcessSampler {
public:
    Result<ActivitySample> sample() override;

private:
    // Whether a process is ours, learned once per process id and creation time.
    struct Known {
        std::string name;
        std::uint64_t creation = 0;
        bool own = false;
        std::uint64_t seenAt = 0;
    };

    std::uint64_t samples_ = 0;
    std::unordered_map<std::int32_t, Known> known_;
};

}  // namespace quorvane
