/*
 * Runs the tick on the background thread and waits after it, so the period counts from a tick's
 * end: 2 s ticks with a 10 s period start 12 s apart.
 */
#include "Common/PeriodicLoop.hpp"

namespace quorvane {

PeriodicLoop::PeriodicLoop(std::chrono::nanoseconds period, Tick tick, std::stop_token external,
                           std::chrono::nanoseconds firstAfter)
    : thread_([period, tick = std::move(tick), external, firstAfter](const StopSignal& stop) {
          if (firstAfter.count() > 0 && !stop.sleepFor(firstAfter)) return;
          while (!stop.requested() && !external.stop_requested()) {
              if (!tick()) return;
              if (!stop.sleepFor(period)) return;
          }
      }) {}

}  // namespace quorvane
