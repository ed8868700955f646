#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace quorvane {

// Sleeps for `duration` unless `stop` is requested first; true when the full time passed.
bool sleepUnlessStopped(std::stop_token stop, std::chrono::nanoseconds duration);

// A background loop: runs `tick` at once, then again after every `period`, until its own
// stop is requested, `external` is stopped, or `tick` returns false. The destructor
// stops and joins it.
class PeriodicLoop {
public:
    using Tick = std::function<bool(std::stop_token)>;

    PeriodicLoop(std::chrono::nanoseconds period, Tick tick, std::stop_token external = {});
    ~PeriodicLoop();

    PeriodicLoop(const PeriodicLoop&) = delete;
    PeriodicLoop& operator=(const PeriodicLoop&) = delete;

    void requestStop() { thread_.request_stop(); }

private:
    std::jthread thread_;
    std::optional<std::stop_callback<std::function<void()>>> forwardExternalStop_;
};

}  // namespace quorvane
