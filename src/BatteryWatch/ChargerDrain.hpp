#pragma once
// Draining on the charger: external power is connected, yet the batteries discharge (a
// weak charger under a game's load). Told only once it has lasted a minute, so that the
// moments after plugging in, and a battery held at its charge limit at 0 W, never count.
#include <cstdint>
#include <optional>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

inline constexpr std::int64_t kDrainConfirmSeconds = 60;
// Less than this out of the batteries is no drain.
inline constexpr double kLeastDrainW = 0.5;
// Reads further apart than this do not make one run (the machine slept).
inline constexpr std::int64_t kLongestReadGapSeconds = 5;

// Watts leaving the batteries that discharge while external power is connected; 0 when
// none does. A battery in relative units gives no watts.
double drainOnCharger(const BatteryList& list);

class ChargerDrain {
public:
    // One read at `now` on the monotonic clock. Gives the drain in watts at the read that
    // confirms it, once per run.
    std::optional<double> observe(const BatteryList& list, std::int64_t now);
    // Whether a drain has lasted a minute up to the last read.
    bool confirmed() const { return confirmed_; }

private:
    std::optional<std::int64_t> since_;
    std::int64_t lastRead_ = 0;
    bool confirmed_ = false;
};

}  // namespace quorvane
