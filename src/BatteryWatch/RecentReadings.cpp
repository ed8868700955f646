/*
 * Keeps one trace per battery and turns live readings and history records into the same kind of
 * sample, in watt-hours and watts. A battery's trace is filled from the history when it is first
 * seen, then grows and is pruned with each read. The average pairs copies of the traces with the
 * batteries' present levels.
 */
#include "BatteryWatch/RecentReadings.hpp"

#include <cmath>

#include "Battery/BatteryFigures.hpp"

namespace quorvane {
namespace {

Flow flowOf(BatteryState state, bool dischargingFlag) {
    // An empty battery counts as discharging only when its flag says so.
    if (state == BatteryState::Discharging || (state == BatteryState::Empty && dischargingFlag))
        return Flow::Discharging;
    if (state == BatteryState::Charging) return Flow::Charging;
    return Flow::Resting;
}

}  // namespace

RateSample rateSample(const BatteryReading& r, bool readFailed, std::int64_t now) {
    RateSample sample{now, kNotReported, kNotReported, flowOf(r.State, r.Discharging)};
    if (std::isfinite(r.Current) && r.Current > 0) sample.energyWh = r.Current / 1000;
    // A failed field holds 0: after a failed read only a rate above 0 is a reading. A
    // battery that reports no rate leaves the energy change alone to tell.
    const double power = signedPowerWatts(r);
    if (r.RateReported && std::isfinite(power) && (!readFailed || r.ChargeRate > 0)) sample.powerW = power;
    return sample;
}

RateSample rateSample(const HistorySample& s, double fullWh) {
    // A history record is given no separate discharging flag here, so an empty state alone counts
    // as discharging.
    RateSample sample{s.time, kNotReported, s.power, flowOf(s.state, s.state == BatteryState::Empty)};
    const double energy = static_cast<double>(s.charge) / 100 * fullWh;
    if (std::isfinite(energy) && energy > 0) sample.energyWh = energy;
    return sample;
}

BatteryLevel batteryLevel(const BatteryReading& r) {
    BatteryLevel level;
    if (std::isfinite(r.Current) && r.Current > 0) level.energyWh = r.Current / 1000;
    const auto limit = r.Detail.ChargeLimitPercent;
    // A limit outside 1 to 99 counts as none. With 80 and a full charge of 50000, the target is 50
    // * 0.8 = 40 Wh.
    const double share = limit && *limit >= 1 && *limit < 100 ? *limit / 100.0 : 1.0;
    if (std::isfinite(r.Full) && r.Full > 0) level.targetWh = r.Full / 1000 * share;
    return level;
}

void RecentReadings::seed(RateTrace& trace, const std::string& key, const BatteryReading& reading, std::int64_t now) {
    if (history_ == nullptr || !(reading.Full > 0)) return;
    // Reaches back as far as prune() keeps samples, 390 seconds.
    const auto earlier = history_->samplesSince(history_->fileOf(key), now - kAverageWindowSeconds - kLongestGapSeconds,
                                                now);
    // A record stamped `now` would make add() drop the live sample as a duplicate, and a later one
    // would make it clear the trace.
    for (const HistorySample& s : earlier)
        if (s.time < now) trace.add(rateSample(s, reading.Full / 1000));
}

void RecentReadings::observe(const BatteryList& list, std::int64_t now) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < list.readings.size(); ++i) {
        const auto& reading = list.readings[i];
        // A state that could not be read says nothing of the flow.
        if (!reading || (list.error && reading->State == BatteryState::Unknown)) continue;
        const std::string key = batteryKey(*reading, i);
        auto [trace, isNew] = traces_.try_emplace(key);
        // Must come before the live sample is added: older records added after it would look like
        // a clock that went back.
        if (isNew) seed(trace->second, key, *reading, now);
        trace->second.add(rateSample(*reading, list.error.has_value(), now));
        trace->second.prune(now);
    }
}

AverageTime RecentReadings::average(const BatteryList& present, std::int64_t now) const {
    // Figures in the battery's own units: no energy to count down, no watts to compare.
    for (const auto& reading : present.readings)
        if (reading && reading->RelativeCapacity) return {AverageTime::Kind::Unknown, 0, kAverageNoEnergy};
    std::vector<BatteryLevel> levels;
    std::vector<RateTrace> traces;
    {
        // The traces are copied under the lock, so the calculation runs without holding up
        // observe().
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < present.readings.size(); ++i) {
            if (!present.readings[i]) continue;
            const auto trace = traces_.find(batteryKey(*present.readings[i], i));
            // A battery not seen yet gets an empty trace, which keeps traces and levels in step
            // and makes the result "collecting".
            traces.push_back(trace != traces_.end() ? trace->second : RateTrace{});
            levels.push_back(batteryLevel(*present.readings[i]));
        }
    }
    return averageTime(traces, levels, now);
}

}  // namespace quorvane
