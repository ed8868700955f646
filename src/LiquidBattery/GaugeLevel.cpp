#include "LiquidBattery/GaugeLevel.hpp"

#include <algorithm>
#include <cmath>

#include "Battery/BatteryFigures.hpp"

namespace quorvane {

float gaugeTopFor(double percentage) {
    const auto p = static_cast<float>(percentage);
    return (205.0f - p / 100.0f * 205.0f) + (-45.0f);
}

std::optional<float> gaugeTop(bool laptop, const BatteryList& list) {
    if (!laptop) return kDesktopTop;
    std::optional<float> top;
    for (const auto& entry : list.readings) {
        if (!entry) continue;
        const double percentage = chargePercentage(*entry);
        // A zero full charge gives no level; float overflow of a huge one neither.
        if (!std::isfinite(percentage) || std::fabs(percentage) > 1e30) continue;
        const float candidate = gaugeTopFor(percentage);
        if (std::isfinite(candidate)) top = candidate;
    }
    return top;
}

std::optional<float> readGaugeTop(const Platform& platform, bool laptop) {
    if (!laptop) return kDesktopTop;
    return gaugeTop(true, platform.battery.ListBatteries());
}

int gaugeTopUnits(float top) {
    const float limited = std::clamp(top, -100000.0f, 100000.0f);
    return static_cast<int>(std::lround(limited));
}

}  // namespace quorvane
