#include "BatteryHistory/BatteryHistory.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "LaptopVerifier/BatteryFigures.hpp"

namespace quorvane {

std::optional<HistorySample> historySample(const BatteryReading& reading, std::int64_t now) {
    const double charge = chargePercentage(reading);
    if (!std::isfinite(charge)) return std::nullopt;
    const double power = signedPowerWatts(reading);
    return HistorySample{now, static_cast<float>(charge), std::isfinite(power) ? static_cast<float>(power) : 0.0f,
                         reading.State};
}

bool sampleDue(const HistorySample* last, const HistorySample& next) {
    if (last == nullptr) return true;
    return next.state != last->state || next.time - last->time >= kSampleIntervalSeconds || next.time < last->time;
}

BatteryHistory::BatteryHistory(FileSystem& files, Console& console, std::string upowerFolder)
    : files_(files), console_(console), upower_(files, std::move(upowerFolder)) {}

BatteryHistory::Battery& BatteryHistory::batteryAt(std::size_t battery, std::int64_t now) {
    while (batteries_.size() <= battery)
        batteries_.push_back(std::make_unique<Battery>(Battery{HistoryLog(files_, historyFilePath(batteries_.size()))}));
    Battery& found = *batteries_[battery];
    if (Error failed = found.log.load(now)) report(found, failed);
    return found;
}

// One line when writing starts to fail, not one a minute.
void BatteryHistory::report(Battery& battery, const Error& failure) {
    if (failure && !battery.failing)
        console_.out("Erro no histórico da bateria em " + battery.log.path() + ": " + *failure + "\n");
    battery.failing = failure.has_value();
}

void BatteryHistory::observe(const BatteryList& list, std::int64_t now) {
    power_.observe(list, now);
    if (list.error) return;
    std::lock_guard lock(mutex_);
    for (std::size_t index = 0; index < list.readings.size(); ++index) {
        if (!list.readings[index]) continue;
        const auto sample = historySample(*list.readings[index], now);
        if (!sample) continue;
        Battery& battery = batteryAt(index, now);
        const auto& samples = battery.log.samples();
        if (!sampleDue(samples.empty() ? nullptr : &samples.back(), *sample)) continue;
        report(battery, battery.log.append(*sample, now));
        ++version_;
    }
}

namespace {

std::vector<HistorySample>::const_iterator firstFrom(const std::vector<HistorySample>& samples, std::int64_t from) {
    return std::lower_bound(samples.begin(), samples.end(), from,
                            [](const HistorySample& s, std::int64_t t) { return s.time < t; });
}

void appendBetween(const std::vector<HistoryPoint>& points, std::int64_t from, std::int64_t until,
                   std::vector<HistoryPoint>& to) {
    for (const HistoryPoint& p : points)
        if (p.time >= from && p.time < until) to.push_back(p);
}

}  // namespace

HistorySeries BatteryHistory::series(std::size_t battery, std::int64_t from, std::int64_t now) {
    std::lock_guard lock(mutex_);
    const std::vector<HistorySample>& own = batteryAt(battery, now).log.samples();
    HistorySeries series;
    if (battery == 0) {
        if (!earlier_) earlier_ = upower_.read(now);
        const std::int64_t ownStart = own.empty() ? std::numeric_limits<std::int64_t>::max() : own.front().time;
        appendBetween(earlier_->charge, from, ownStart, series.charge);
        appendBetween(earlier_->power, from, ownStart, series.power);
    }
    const auto first = firstFrom(own, from);
    series.charge.reserve(series.charge.size() + static_cast<std::size_t>(own.end() - first));
    series.power.reserve(series.power.size() + static_cast<std::size_t>(own.end() - first));
    for (auto s = first; s != own.end(); ++s) {
        series.charge.push_back({s->time, s->charge});
        series.power.push_back({s->time, s->power});
    }
    return series;
}

std::vector<HistorySample> BatteryHistory::samplesSince(std::size_t battery, std::int64_t from, std::int64_t now) {
    std::lock_guard lock(mutex_);
    const std::vector<HistorySample>& own = batteryAt(battery, now).log.samples();
    return {firstFrom(own, from), own.end()};
}

}  // namespace quorvane
