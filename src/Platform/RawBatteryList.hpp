#pragma once
// Shared by every OS's battery reader: turns per-battery, per-field failures into
// the list and error text that ListBatteries promises.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

// Field order of BatteryReading: State, Current, Full, Design, ChargeRate, Voltage, DesignVoltage.
inline constexpr std::size_t kBatteryFieldCount = 7;

struct RawBattery {
    // Set when the battery could not be opened at all (for example "BatteryTag not returned").
    Error openFailure;
    BatteryReading reading;
    std::array<Error, kBatteryFieldCount> fieldErrors;
};

// Applies the four outcomes: empty/no error, complete, partial with "[...]" text,
// or everything failed with the "All fields had not nil errors" text.
BatteryList assembleBatteryList(std::span<const RawBattery> batteries);
inline BatteryList assembleBatteryList(const std::vector<RawBattery>& batteries) {
    return assembleBatteryList(std::span<const RawBattery>(batteries));
}

}  // namespace quorvane
