#include "BatteryHistory/PowerWindow.hpp"

#include <cmath>
#include <cstdio>

namespace quorvane {

std::optional<double> dischargeWatts(const BatteryList& list) {
    if (list.error || list.readings.empty()) return std::nullopt;
    double milliwatts = 0;
    for (const auto& reading : list.readings) {
        if (!reading || !reading->Discharging || !reading->RateReported || !std::isfinite(reading->ChargeRate))
            return std::nullopt;
        milliwatts += reading->ChargeRate;
    }
    return milliwatts / 1000.0;
}

void PowerWindow::observe(const BatteryList& list, std::int64_t now) {
    const auto watts = dischargeWatts(list);
    std::lock_guard lock(mutex_);
    samples_.push_back({now, watts});
    while (!samples_.empty() && (samples_.front().time < now - kKeptSeconds || samples_.front().time > now))
        samples_.pop_front();
}

std::optional<double> PowerWindow::averageWatts(std::int64_t from, std::int64_t to) const {
    std::lock_guard lock(mutex_);
    double sum = 0;
    int count = 0;
    for (const auto& sample : samples_) {
        if (sample.time < from || sample.time > to) continue;
        if (!sample.watts) return std::nullopt;
        sum += *sample.watts;
        ++count;
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

namespace {

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

std::optional<std::array<std::string, 3>> powerSavingFigures(std::optional<double> before,
                                                             std::optional<double> after) {
    if (!before || !after || !std::isfinite(*before) || !std::isfinite(*after)) return std::nullopt;
    // Rounded first, so the change is the difference of the figures shown.
    const double shownBefore = std::round(*before * 10) / 10, shownAfter = std::round(*after * 10) / 10;
    const double change = std::round((shownAfter - shownBefore) * 10) / 10;
    std::string changeText = oneDecimal(std::fabs(change));
    if (change < 0) changeText = "\xE2\x88\x92" + changeText;  // the minus sign
    else if (change > 0) changeText = "+" + changeText;
    return std::array<std::string, 3>{oneDecimal(shownBefore), oneDecimal(shownAfter), changeText};
}

}  // namespace quorvane
