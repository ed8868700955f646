#pragma once
// Low-battery alerts: each time the charge falls through one of the user's percentages
// while the batteries discharge, once per percentage per discharge. A discharge that
// starts (or a program that starts) below some of them gives one alert, for the lowest.
// A discharge ends only when a battery charges or is full again, not on a status that
// wavers.
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/BatteryReader.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

struct LowBatteryAlert {
    int percent = 0;    // the alert's percentage
    double charge = 0;  // the batteries' charge, %
};

// "Battery low: 9% left ..." for the notice line and the desktop notification.
Notice lowBatteryNotice(const LowBatteryAlert& alert);

// Below this charge the overlay shows its figures in its warning colour: the lowest
// alert but one, the only one when there is one, none without alerts.
std::optional<int> warningPercent(const std::vector<int>& alerts);

// The same for the settings file's content, as the overlay reads it, and that file.
std::optional<int> warningPercentOf(std::string_view settingsContent);
extern const char* const kAlertSettingsPath;

// The charge of every battery together (their energies summed), when the read gives one.
std::optional<double> combinedCharge(const BatteryList& list);

class LowBatteryAlerts {
public:
    explicit LowBatteryAlerts(std::vector<int> percents) : percents_(std::move(percents)) {}

    // One read of the batteries; gives the alert it raises.
    std::optional<LowBatteryAlert> observe(const BatteryList& list);
    // A new list from the settings page; those passed in this discharge stay told.
    void setPercents(std::vector<int> percents) { percents_ = std::move(percents); }
    const std::vector<int>& percents() const { return percents_; }

private:
    std::vector<int> percents_;
    std::vector<int> told_;  // passed in this discharge
};

}  // namespace quorvane
