#include "Platform/Windows/ProcessTimes.hpp"

namespace quorvane::windows {

double cpuPercent(const ProcessTimes& times, std::uint64_t now) {
    constexpr std::uint64_t kTicksPerMillisecond = 10'000;
    constexpr double kTicksPerSecond = 1e7;
    const std::uint64_t created = times.creation / kTicksPerMillisecond * kTicksPerMillisecond;
    if (now <= created) return 0;
    // Subtract as integers: the tick counts since 1601 are too large for a double's precision.
    const double aliveSeconds = static_cast<double>(now - created) / kTicksPerSecond;
    const double cpuSeconds = static_cast<double>(times.kernel + times.user) / kTicksPerSecond;
    return 100 * cpuSeconds / aliveSeconds;
}

}  // namespace quorvane::windows
