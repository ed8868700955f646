/*
 * Sums the power leaving batteries on external power and times how long it lasts, reporting a run
 * once when it reaches the confirming age.
 */
#include "BatteryWatch/ChargerDrain.hpp"

#include <cmath>

#include "Battery/BatteryFigures.hpp"

namespace quorvane {

double drainOnCharger(const BatteryList& list) {
    double watts = 0;
    for (const auto& reading : list.readings)
        if (reading && reading->PowerOnline && isDischarging(*reading) && std::isfinite(reading->ChargeRate) &&
            !reading->RelativeCapacity)
            watts += powerWatts(*reading);
    return watts >= kLeastDrainW ? watts : 0;
}

std::optional<double> ChargerDrain::observe(const BatteryList& list, std::int64_t now) {
    // A failed read holds 0 in its failed fields: it neither starts nor ends a run.
    if (list.error) return std::nullopt;
    const bool gap = since_ && now - lastRead_ > kLongestReadGapSeconds;
    // Only successful reads move this, so failures lasting over 5 seconds break the run as well.
    lastRead_ = now;
    const double watts = drainOnCharger(list);
    // After a gap with the drain still there, this same read opens a new run.
    if (watts <= 0 || gap) {
        since_.reset();
        confirmed_ = false;
        if (watts <= 0) return std::nullopt;
    }
    if (!since_) since_ = now;
    if (confirmed_ || now - *since_ < kDrainConfirmSeconds) return std::nullopt;
    confirmed_ = true;
    return watts;
}

}  // namespace quorvane
