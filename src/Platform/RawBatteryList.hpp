#pragma once
// Shared by every OS's battery reader: turns per-battery, per-field failures into
// the list and error text that ListBatteries promises.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

// The fields of a BatteryReading that are read, and can fail, one by one; the error text
// names them in this order.
enum class BatteryField : std::uint8_t { State, Current, Full, Design, ChargeRate, Voltage, DesignVoltage };
inline constexpr std::size_t kBatteryFieldCount = static_cast<std::size_t>(BatteryField::DesignVoltage) + 1;
inline constexpr std::array<std::string_view, kBatteryFieldCount> kBatteryFieldNames = {
    "State", "Current", "Full", "Design", "ChargeRate", "Voltage", "DesignVoltage",
};
static_assert(std::ranges::none_of(kBatteryFieldNames, &std::string_view::empty),
              "every BatteryField up to the last has a name");

// One failure (or none) per field, indexed by the field.
class BatteryFieldErrors {
public:
    Error& operator[](BatteryField field) { return errors_[static_cast<std::size_t>(field)]; }
    const Error& operator[](BatteryField field) const { return errors_[static_cast<std::size_t>(field)]; }
    auto begin() { return errors_.begin(); }
    auto end() { return errors_.end(); }
    auto begin() const { return errors_.begin(); }
    auto end() const { return errors_.end(); }

private:
    std::array<Error, kBatteryFieldCount> errors_{};
};

struct RawBattery {
    // Set when the battery could not be opened at all (for example "BatteryTag not returned").
    Error openFailure;
    BatteryReading reading;
    BatteryFieldErrors fieldErrors;
};

// Applies the four outcomes: empty/no error, complete, partial with "[...]" text,
// or everything failed with the "All fields had not nil errors" text.
BatteryList assembleBatteryList(std::span<const RawBattery> batteries);
inline BatteryList assembleBatteryList(const std::vector<RawBattery>& batteries) {
    return assembleBatteryList(std::span<const RawBattery>(batteries));
}

}  // namespace quorvane
