#include "Common/PeriodicLoop.hpp"

namespace quorvane {

bool sleepUnlessStopped(std::stop_token stop, std::chrono::nanoseconds duration) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, stop, duration, [] { return false; }) && !stop.stop_requested();
}

PeriodicLoop::PeriodicLoop(std::chrono::nanoseconds period, Tick tick, std::stop_token external)
    : thread_([period, tick = std::move(tick)](std::stop_token stop) {
          while (!stop.stop_requested()) {
              if (!tick(stop)) return;
              if (!sleepUnlessStopped(stop, period)) return;
          }
      }) {
    if (external.stop_possible()) {
        forwardExternalStop_.emplace(external, std::function<void()>([this] { thread_.request_stop(); }));
    }
}

PeriodicLoop::~PeriodicLoop() {
    forwardExternalStop_.reset();
    thread_.request_stop();
}

}  // namespace quorvane
