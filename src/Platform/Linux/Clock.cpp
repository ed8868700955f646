#include "Platform/Linux/Clock.hpp"

#include <ctime>

namespace quorvane {

std::tm LinuxClock::localNow() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::int64_t LinuxClock::secondsSinceEpoch() const { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t LinuxClock::monotonicSeconds() const {
    // CLOCK_BOOTTIME, unlike CLOCK_MONOTONIC, goes on during a suspend.
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

}  // namespace quorvane
