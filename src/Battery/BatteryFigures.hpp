#pragma once
// Every figure derived from a battery reading, and how each is printed. Formulas are
// evaluated left to right in double precision; a figure that is not finite prints "N/A".
// A reading whose rate is not reported gives no figure made from the rate (not a number).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

// The state-name table: "Undefined", "Unknown", "Empty", "Full", "Charging", "Discharging", "Idle".
std::string_view stateName(BatteryState state);
// True for the name "Discharging", and for "Empty" (critical) while the discharging flag
// is set: chooses time to empty over time to full and the discharging text.
bool isDischarging(const BatteryReading& reading);

double chargePercentage(const BatteryReading& reading);  // Current / Full x 100
double ampHour(const BatteryReading& reading);           // Current / Voltage / 1000
double amp(const BatteryReading& reading);               // ChargeRate / 1000 / Voltage
double batteryTimeLeft(const BatteryReading& reading);  // ampHour / amp, hours (Current / ChargeRate in relative units)
double remainingCharge(const BatteryReading& reading);  // (Full - Current) / Voltage / 1000
double batteryTimeToFull(
    const BatteryReading& reading);  // remainingCharge / amp, hours ((Full - Current) / ChargeRate)
// The figures below stand in mWh, mAh, mA or W, or compare with the design: a battery in
// relative units has none of them (not a number).
double health(const BatteryReading& reading);              // (Full / Voltage) / (Design / DesignVoltage) x 100
double presentEnergy(const BatteryReading& reading);       // Current, mWh
double fullChargeEnergy(const BatteryReading& reading);    // Full, mWh
double designEnergy(const BatteryReading& reading);        // Design, mWh
double presentCapacity(const BatteryReading& reading);     // Current / Voltage, mAh
double fullChargeCapacity(const BatteryReading& reading);  // Full / Voltage, mAh
double designCapacity(const BatteryReading& reading);      // Design / DesignVoltage, mAh
double chargeCurrent(const BatteryReading& reading);       // ChargeRate / Voltage, mA

// Which way energy flows: into the battery while charging, out of it while discharging or
// flagged critical ("Empty"); for every other state the reading does not say.
enum class PowerFlow { Unknown, Charging, Discharging };
PowerFlow powerFlow(const BatteryReading& reading);
double powerWatts(const BatteryReading& reading);  // ChargeRate / 1000, W; NaN in relative units
// Power with its flow's sign: positive charging, negative discharging, 0 when unknown.
double signedPowerWatts(const BatteryReading& reading);

struct HoursMinutes {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
};
// Truncation toward zero of t and of (t - hours) x 60; nullopt when t is not finite or
// does not fit a 64-bit integer.
std::optional<HoursMinutes> splitHours(double t);

// "%.2f" followed by `suffix`, or "N/A" when the value is not finite.
std::string formatFixed2(double value, std::string_view suffix = {});
// "%d h %d min", or "N/A" when the hours value cannot be split.
std::string formatHoursMinutes(double hours);

}  // namespace quorvane
