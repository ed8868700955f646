#pragma once
// What the main panel's loop watches for besides its four values, read by every second:
// the recent readings behind the average time left, and a charger that cannot keep up.
// The loop calls observe(); the advanced page asks from its own loop. Thread-safe.
#include <cstdint>
#include <mutex>
#include <optional>

#include "BatteryWatch/ChargerDrain.hpp"
#include "BatteryWatch/RecentReadings.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

// "Plugged in, but the battery is draining 12.5 W: ..." for the notice line.
Notice chargerDrainNotice(double watts);

class BatteryWatch {
public:
    explicit BatteryWatch(BatteryHistory* history) : recent_(history) {}

    // One read of the main panel's loop; gives what the user should be told of it.
    std::optional<Notice> observe(const BatteryList& list, std::int64_t now);

    AverageTime average(const BatteryList& present, std::int64_t now) const { return recent_.average(present, now); }
    bool drainingOnCharger() const;

private:
    RecentReadings recent_;
    mutable std::mutex mutex_;
    ChargerDrain drain_;
};

}  // namespace quorvane
