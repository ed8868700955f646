#pragma once
// What the main panel's loop watches for besides its four values, read by every second:
// the recent readings behind the average time left, a charger that cannot keep up, and
// the low-battery alerts.
// The loop calls observe(); the advanced page asks from its own loop. Thread-safe.
#include <cstdint>
#include <mutex>
#include <optional>

#include "BatteryWatch/ChargerDrain.hpp"
#include "BatteryWatch/LowBatteryAlerts.hpp"
#include "BatteryWatch/RecentReadings.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

// "Plugged in, but the battery is draining 12.5 W: ..." for the notice line.
Notice chargerDrainNotice(double watts);

// What one read has to tell the user.
struct WatchNews {
    std::optional<Notice> drain;           // for the notice line
    std::optional<LowBatteryAlert> alert;  // for the notice line and the desktop
};

class BatteryWatch {
public:
    // `alerts`: the low-battery percentages of the settings.
    explicit BatteryWatch(BatteryHistory* history, std::vector<int> alerts = {})
        : recent_(history), alerts_(std::move(alerts)) {}

    // One read of the main panel's loop, at calendar time `now` (the recent readings'
    // stamps) and `steadyNow` on the monotonic clock (how long a drain has lasted).
    WatchNews observe(const BatteryList& list, std::int64_t now, std::int64_t steadyNow);
    void setAlertPercents(std::vector<int> percents);
    // The highest alert percentage, none without alerts: below it the charge is low.
    std::optional<int> highestAlertPercent() const;

    AverageTime average(const BatteryList& present, std::int64_t now) const { return recent_.average(present, now); }
    bool drainingOnCharger() const;

private:
    RecentReadings recent_;
    mutable std::mutex mutex_;
    ChargerDrain drain_;
    LowBatteryAlerts alerts_;
};

}  // namespace quorvane
