#include "Common/PeriodicLoop.hpp"

namespace quorvane {

PeriodicLoop::PeriodicLoop(std::chrono::nanoseconds period, Tick tick, std::stop_token external)
    : thread_([period, tick = std::move(tick), external](const StopSignal& stop) {
          while (!stop.requested() && !external.stop_requested()) {
              if (!tick()) return;
              if (!stop.sleepFor(period)) return;
          }
      }) {}

}  // namespace quorvane
