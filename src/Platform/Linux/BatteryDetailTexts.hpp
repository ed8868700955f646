#pragma once
// What a sysfs battery reports beside its figures, from the texts of its attributes
// (cycle_count, manufacturer, model_name, technology, charge_control_end_threshold).
// An absent text, 0, "Unknown" or a figure out of range means the battery does not report
// it; none of them is ever a failure.
#include <optional>
#include <string_view>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

struct BatteryDetailTexts {
    std::optional<std::string_view> cycleCount;
    std::optional<std::string_view> manufacturer;
    std::optional<std::string_view> model;
    std::optional<std::string_view> technology;
    std::optional<std::string_view> chargeEndThreshold;
};

BatteryDetail batteryDetailFrom(const BatteryDetailTexts& texts);

}  // namespace quorvane
