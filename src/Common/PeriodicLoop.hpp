#pragma once
#include <chrono>
#include <functional>
#include <stop_token>

#include "Common/BackgroundThread.hpp"

namespace quorvane {

// A background loop: runs `tick` after `firstAfter` (at once by default), then again after
// every `period`, until its own stop is requested, or `tick` returns false, or `external`
// is found stopped at the start of a cycle (it is only tested, never waited on). The
// destructor stops and joins it.
class PeriodicLoop {
public:
    using Tick = std::function<bool()>;

    PeriodicLoop(std::chrono::nanoseconds period, Tick tick, std::stop_token external = {},
                 std::chrono::nanoseconds firstAfter = {});

    void requestStop() { thread_.requestStop(); }

private:
    BackgroundThread thread_;
};

}  // namespace quorvane
