#include "Platform/Linux/BatteryDetailTexts.hpp"

#include <charconv>
#include <cstdint>

namespace quorvane {
namespace {

// A whole decimal number in [1, limit]; anything else is not reported.
std::optional<std::int64_t> positiveNumber(std::optional<std::string_view> text, std::int64_t limit) {
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* last = text->data() + text->size();
    const auto [end, code] = std::from_chars(text->data(), last, value);
    if (code != std::errc() || end != last || value < 1 || value > limit) return std::nullopt;
    return value;
}

std::string reported(std::optional<std::string_view> text) { return text ? std::string(*text) : std::string(); }

}  // namespace

BatteryDetail batteryDetailFrom(const BatteryDetailTexts& texts) {
    BatteryDetail detail;
    detail.CycleCount = positiveNumber(texts.cycleCount, INT64_MAX);
    detail.Manufacturer = reported(texts.manufacturer);
    detail.Model = reported(texts.model);
    // The kernel names its technology 0 "Unknown".
    if (texts.technology != "Unknown") detail.Chemistry = reported(texts.technology);
    if (const auto limit = positiveNumber(texts.chargeEndThreshold, 100))
        detail.ChargeLimitPercent = static_cast<int>(*limit);
    return detail;
}

}  // namespace quorvane
