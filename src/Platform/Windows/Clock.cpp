#include "Platform/Windows/Clock.hpp"

#include <windows.h>

#include <ctime>

namespace quorvane {

std::tm WindowsClock::localNow() const {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::tm local{};
    local.tm_year = now.wYear - 1900;
    local.tm_mon = now.wMonth - 1;
    local.tm_mday = now.wDay;
    local.tm_hour = now.wHour;
    local.tm_min = now.wMinute;
    local.tm_sec = now.wSecond;
    local.tm_wday = now.wDayOfWeek;
    local.tm_isdst = -1;
    return local;
}

std::int64_t WindowsClock::secondsSinceEpoch() const { return static_cast<std::int64_t>(std::time(nullptr)); }

// The tick count goes on during sleep and is never set back.
std::int64_t WindowsClock::monotonicSeconds() const { return static_cast<std::int64_t>(GetTickCount64() / 1000); }

}  // namespace quorvane
