/*
 * Turns each battery's samples into one figure of hours left or hours to full. A trace is cut to
 * its settled part, which yields a rate from the energy change and a mean power. Both are summed
 * over the batteries, and the flow of their newest usable samples decides whether stored or
 * missing energy is divided by the sum. One battery without a rate makes the whole answer unknown,
 * since a partial sum would be set against the energy of all of them.
 */
#include "BatteryWatch/AverageTimeLeft.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quorvane {

void RateTrace::add(const RateSample& sample) {
    if (!samples_.empty()) {
        const RateSample& last = samples_.back();
        // The first sample of a second wins, so neighbours in a trace are always at least a second
        // apart.
        if (sample.time == last.time) return;
        if (sample.time < last.time) samples_.clear();
    }
    // Must run before the push, while back() is still the previous sample. With the last sample at
    // 100, one at 190 continues the run and one at 191 starts a new one.
    if (samples_.empty() || sample.flow != samples_.back().flow ||
        sample.time - samples_.back().time > kLongestGapSeconds)
        runStart_ = sample.time;
    samples_.push_back(sample);
}

void RateTrace::prune(std::int64_t now) {
    // Keeps 300 + 90 seconds: at 1000, samples before 610 go. runStart_ stays, so a run may begin
    // earlier than the oldest sample kept.
    while (!samples_.empty() && samples_.front().time < now - kAverageWindowSeconds - kLongestGapSeconds)
        samples_.pop_front();
}

namespace {

// What one battery did over the window: its rate from the energy change and its mean
// power, each when its samples span long enough.
struct BatteryRate {
    Flow flow = Flow::Resting;
    std::optional<double> byEnergyW;
    std::optional<double> byPowerW;
    double lastEnergyWh = kNotReported;
};

// Signed watts, negative while discharging: 40 Wh falling to 39.5 Wh over 180 s gives -0.5 * 3600
// / 180 = -10 W.
std::optional<double> energyRate(const std::vector<RateSample>& usable) {
    const auto reported = [](const RateSample& s) { return std::isfinite(s.energyWh) && s.energyWh > 0; };
    const auto first = std::find_if(usable.begin(), usable.end(), reported);
    const auto last = std::find_if(usable.rbegin(), usable.rend(), reported);
    if (first == usable.end() || last->time - first->time < kLeastSampledSeconds) return std::nullopt;
    return (last->energyWh - first->energyWh) * 3600.0 / static_cast<double>(last->time - first->time);
}

// Each sample's power holds until the next one.
std::optional<double> meanPower(const std::vector<RateSample>& usable) {
    // Spans without a reported power are left out of both sums, so they don't pull the mean
    // towards 0. The newest sample only closes the span before it.
    double weighted = 0, seconds = 0;
    for (std::size_t i = 0; i + 1 < usable.size(); ++i) {
        if (!std::isfinite(usable[i].powerW)) continue;
        const auto span = static_cast<double>(usable[i + 1].time - usable[i].time);
        weighted += usable[i].powerW * span;
        seconds += span;
    }
    if (seconds < static_cast<double>(kLeastSampledSeconds)) return std::nullopt;
    return weighted / seconds;
}

std::optional<BatteryRate> batteryRate(const RateTrace& trace, std::int64_t now) {
    // The later of the two bounds counts: at 1000 with a run begun at 800, samples from 830 on are
    // used, 170 seconds at most.
    const std::int64_t from = std::max(now - kAverageWindowSeconds, trace.runStart() + kSettleSeconds);
    std::vector<RateSample> usable;
    for (const RateSample& s : trace.samples())
        if (s.time >= from && s.time <= now) usable.push_back(s);
    if (usable.size() < 2 || usable.back().time - usable.front().time < kLeastSampledSeconds) return std::nullopt;
    BatteryRate rate;
    rate.flow = usable.back().flow;
    rate.byEnergyW = energyRate(usable);
    rate.byPowerW = meanPower(usable);
    for (auto s = usable.rbegin(); s != usable.rend(); ++s)
        if (std::isfinite(s->energyWh)) {
            rate.lastEnergyWh = s->energyWh;
            break;
        }
    if (!rate.byEnergyW && !rate.byPowerW) return std::nullopt;
    return rate;
}

// The sum of one kind of rate over every battery, when each battery has it.
std::optional<double> total(const std::vector<BatteryRate>& rates, std::optional<double> BatteryRate::*kind) {
    double sum = 0;
    for (const BatteryRate& r : rates) {
        // A sum lacking one battery would understate the flow, so that kind of rate is given up
        // for all.
        if (!(r.*kind)) return std::nullopt;
        sum += *(r.*kind);
    }
    return sum;
}

AverageTime unknown(const char* reason) { return {AverageTime::Kind::Unknown, 0, reason}; }

// Hours until `wattHours` are gone (or gained). The energy change decides; where it
// shows no flow, or an estimate past a day while the power column says the batteries are
// busy, the energy reading moves in coarse steps and the power column decides instead.
std::optional<double> hoursAt(double wattHours, std::optional<double> byEnergyW, std::optional<double> byPowerW) {
    double watts = byEnergyW.value_or(0);
    // Written as a negated >= so that NaN fails it too, as does a rate of the opposite sign.
    if (!(watts >= kLeastFlowW) && byPowerW) watts = *byPowerW;
    if (!(watts >= kLeastFlowW)) return std::nullopt;
    double hours = wattHours / watts;
    // For 50 Wh, an energy rate of 0.5 W says 100 hours; with a mean power of 10 W the answer
    // becomes 5 hours. A NaN `wattHours` stays NaN, because std::min returns its first argument
    // when the comparison is false, and the next check rejects it.
    if (byPowerW && *byPowerW > kBusyDrawW && !(hours <= kLongestAverageHours))
        hours = std::min(wattHours / *byPowerW, kLongestAverageHours);
    if (!std::isfinite(hours) || hours < 0) return std::nullopt;
    return hours;
}

std::optional<double> negated(std::optional<double> value) {
    if (value) return -*value;
    return std::nullopt;
}

}  // namespace

AverageTime averageTime(std::span<const RateTrace> traces, std::span<const BatteryLevel> levels, std::int64_t now) {
    if (traces.empty()) return unknown(kAverageNoBattery);
    std::vector<BatteryRate> rates;
    for (const RateTrace& trace : traces) {
        auto rate = batteryRate(trace, now);
        if (!rate) return unknown(kAverageCollecting);
        rates.push_back(*rate);
    }
    const auto any = [&](Flow flow) {
        return std::any_of(rates.begin(), rates.end(), [flow](const BatteryRate& r) { return r.flow == flow; });
    };
    const std::optional<double> byEnergy = total(rates, &BatteryRate::byEnergyW);
    const std::optional<double> byPower = total(rates, &BatteryRate::byPowerW);

    double stored = 0, missing = 0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const BatteryLevel level = i < levels.size() ? levels[i] : BatteryLevel{};
        const double energy = std::isfinite(level.energyWh) ? level.energyWh : rates[i].lastEnergyWh;
        stored += energy;
        // std::max with 0.0 first turns an unknown target into nothing missing, and keeps a
        // battery above its limit from reducing what the others still need.
        missing += std::max(0.0, level.targetWh - energy);
    }
    // One discharging battery is enough for a time left. The rates are net: -10 W and +4 W,
    // negated, count as 6 W out of the stored energy of all.
    if (any(Flow::Discharging)) {
        const auto hours = hoursAt(stored, negated(byEnergy), negated(byPower));
        if (!hours) return unknown(kAverageNoFlow);
        return {AverageTime::Kind::TimeLeft, *hours, {}};
    }
    if (any(Flow::Charging)) {
        const auto hours = hoursAt(missing, byEnergy, byPower);
        if (!hours || !(missing > 0)) return unknown(kAverageNoFlow);
        return {AverageTime::Kind::TimeToFull, *hours, {}};
    }
    return unknown(kAverageNoFlow);
}

}  // namespace quorvane
