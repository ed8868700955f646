#include "Battery/BatteryFigures.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace quorvane {

std::string_view stateName(BatteryState state) {
    switch (state) {
        case BatteryState::Undefined: return "Undefined";
        case BatteryState::Unknown: return "Unknown";
        case BatteryState::Empty: return "Empty";
        case BatteryState::Full: return "Full";
        case BatteryState::Charging: return "Charging";
        case BatteryState::Discharging: return "Discharging";
        case BatteryState::Idle: return "Idle";
    }
    return "Unknown";
}

bool isDischarging(const BatteryReading& reading) {
    return stateName(reading.State) == "Discharging" || (reading.State == BatteryState::Empty && reading.Discharging);
}

namespace {

// The rate the formulas divide by: not a number when the battery reports none while
// current may flow, so every figure made from it prints "N/A" instead of a made-up 0.
double rateOf(const BatteryReading& r) { return r.RateReported ? r.ChargeRate : std::nan(""); }

}  // namespace

double chargePercentage(const BatteryReading& r) { return r.Current / r.Full * 100; }
double ampHour(const BatteryReading& r) { return r.Current / r.Voltage / 1000; }
double amp(const BatteryReading& r) { return rateOf(r) / 1000 / r.Voltage; }
// Relative units carry no charge in Ah, but their rate is in the same units per hour.
double batteryTimeLeft(const BatteryReading& r) {
    return r.RelativeCapacity ? r.Current / rateOf(r) : ampHour(r) / amp(r);
}
double remainingCharge(const BatteryReading& r) { return (r.Full - r.Current) / r.Voltage / 1000; }
double batteryTimeToFull(const BatteryReading& r) {
    return r.RelativeCapacity ? (r.Full - r.Current) / rateOf(r) : remainingCharge(r) / amp(r);
}

namespace {
// A figure in physical units, or not a number for a battery in relative units.
double physical(const BatteryReading& r, double value) {
    return r.RelativeCapacity ? std::numeric_limits<double>::quiet_NaN() : value;
}
}  // namespace

double health(const BatteryReading& r) {
    return physical(r, (r.Full / r.Voltage) / (r.Design / r.DesignVoltage) * 100);
}
double presentEnergy(const BatteryReading& r) { return physical(r, r.Current); }
double fullChargeEnergy(const BatteryReading& r) { return physical(r, r.Full); }
double designEnergy(const BatteryReading& r) { return physical(r, r.Design); }
double presentCapacity(const BatteryReading& r) { return physical(r, r.Current / r.Voltage); }
double fullChargeCapacity(const BatteryReading& r) { return physical(r, r.Full / r.Voltage); }
double designCapacity(const BatteryReading& r) { return physical(r, r.Design / r.DesignVoltage); }
double chargeCurrent(const BatteryReading& r) { return physical(r, rateOf(r) / r.Voltage); }

PowerFlow powerFlow(const BatteryReading& r) {
    switch (r.State) {
        case BatteryState::Charging: return PowerFlow::Charging;
        case BatteryState::Discharging:
        case BatteryState::Empty: return PowerFlow::Discharging;
        default: return PowerFlow::Unknown;
    }
}

double powerWatts(const BatteryReading& r) { return physical(r, rateOf(r) / 1000); }

double signedPowerWatts(const BatteryReading& r) {
    switch (powerFlow(r)) {
        case PowerFlow::Charging: return powerWatts(r);
        case PowerFlow::Discharging: return -powerWatts(r);
        case PowerFlow::Unknown: break;
    }
    return 0;
}

std::optional<HoursMinutes> splitHours(double t) {
    // 2^63 is exactly representable; anything at or beyond it cannot become an int64.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(t) || !(std::fabs(t) < kLimit)) return std::nullopt;
    const auto hours = static_cast<std::int64_t>(t);
    const double minutes = (t - static_cast<double>(hours)) * 60;
    return HoursMinutes{hours, static_cast<std::int64_t>(minutes)};
}

std::string formatFixed2(double value, std::string_view suffix) {
    if (!std::isfinite(value)) return "N/A";
    const int needed = std::snprintf(nullptr, 0, "%.2f", value);
    std::string text(static_cast<std::size_t>(needed), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.2f", value);
    text.append(suffix);
    return text;
}

std::string formatHoursMinutes(double hours) {
    const auto split = splitHours(hours);
    if (!split) return "N/A";
    char text[64];
    std::snprintf(text, sizeof text, "%lld h %lld min", static_cast<long long>(split->hours),
                  static_cast<long long>(split->minutes));
    return text;
}

}  // namespace quorvane
