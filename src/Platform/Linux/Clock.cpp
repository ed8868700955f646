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

}  // namespace quorvane
