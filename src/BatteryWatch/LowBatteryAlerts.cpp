#include "BatteryWatch/LowBatteryAlerts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Configurations/SettingsFile.hpp"
#include "Battery/BatteryFigures.hpp"

namespace quorvane {

Notice lowBatteryNotice(const LowBatteryAlert& alert) {
    char charge[32];
    std::snprintf(charge, sizeof charge, "%.0f%%", std::floor(alert.charge));
    return Notice{{NoticePart{"notice battery low", charge}}};
}

std::optional<int> warningPercent(const std::vector<int>& alerts) {
    if (alerts.empty()) return std::nullopt;
    std::vector<int> sorted = alerts;
    std::sort(sorted.begin(), sorted.end());
    return sorted.size() == 1 ? sorted[0] : sorted[1];
}

const char* const kAlertSettingsPath = kSettingsPath;

std::optional<int> warningPercentOf(std::string_view settingsContent) {
    return warningPercent(settingsFromContent(settingsContent).lowBatteryAlerts);
}

std::optional<double> combinedCharge(const BatteryList& list) {
    double stored = 0, full = 0;
    for (const auto& reading : list.readings) {
        if (!reading || !std::isfinite(reading->Current) || !std::isfinite(reading->Full)) continue;
        stored += reading->Current;
        full += reading->Full;
    }
    if (!(full > 0)) return std::nullopt;
    return stored / full * 100;
}

namespace {

bool anyIn(const BatteryList& list, BatteryState state) {
    return std::any_of(list.readings.begin(), list.readings.end(),
                       [state](const auto& r) { return r && r->State == state; });
}

// Only the charger ends a discharge: no battery discharges, and one charges or is full.
// A status that wavers between "Discharging" and "Unknown" or "Not charging" (common near
// a threshold, and on some firmware all along) is still the same discharge.
bool dischargeEnded(const BatteryList& list, bool discharging) {
    return !discharging && (anyIn(list, BatteryState::Charging) || anyIn(list, BatteryState::Full));
}

}  // namespace

std::optional<LowBatteryAlert> LowBatteryAlerts::observe(const BatteryList& list) {
    // A failed field holds 0, which would read as an empty battery.
    if (list.error) return std::nullopt;
    const bool discharging = std::any_of(list.readings.begin(), list.readings.end(),
                                         [](const auto& r) { return r && isDischarging(*r); });
    if (dischargeEnded(list, discharging)) told_.clear();
    if (!discharging) return std::nullopt;
    const auto charge = combinedCharge(list);
    if (!charge) return std::nullopt;
    // Every percentage passed and not told yet; one alert, for the lowest of them.
    std::optional<int> lowest;
    for (int percent : percents_) {
        if (*charge > percent || std::find(told_.begin(), told_.end(), percent) != told_.end()) continue;
        told_.push_back(percent);
        if (!lowest || percent < *lowest) lowest = percent;
    }
    if (!lowest) return std::nullopt;
    return LowBatteryAlert{*lowest, *charge};
}

}  // namespace quorvane
