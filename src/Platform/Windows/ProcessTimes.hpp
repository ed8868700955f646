#pragma once
// The CPU percent of a process from its times as GetProcessTimes reports them
// (100 ns ticks; the creation and query moments since 1601). No windows.h here.
#include <cstdint>

namespace quorvane::windows {

struct ProcessTimes {
    std::uint64_t creation = 0;
    std::uint64_t kernel = 0;
    std::uint64_t user = 0;
};

// 100 x CPU seconds over the seconds alive, the creation time cut to whole
// milliseconds; 0 when no time has passed. Not divided by processors.
double cpuPercent(const ProcessTimes& times, std::uint64_t now);

}  // namespace quorvane::windows
