#pragma once
// The batteries' readings of the last minutes, one a second from the main panel's loop,
// started from the history the program kept before it ran: what the average time left
// is taken from. Safe to call from several threads.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryWatch/AverageTimeLeft.hpp"
#include "Platform/BatteryReader.hpp"

namespace quorvane {

// The sample of one reading; a read with an error gives its figures only where they
// cannot be a failed field's 0. Flow from the state.
RateSample rateSample(const BatteryReading& reading, bool readFailed, std::int64_t now);
// The sample of one history record, its energy from the battery's present full charge.
RateSample rateSample(const HistorySample& sample, double fullWh);
// Where charging stops: the charge limit's share of the full charge, else all of it.
BatteryLevel batteryLevel(const BatteryReading& reading);

class RecentReadings {
public:
    // `history` may be null: nothing from before the first reading.
    explicit RecentReadings(BatteryHistory* history) : history_(history) {}

    void observe(const BatteryList& list, std::int64_t now);
    // The average for the batteries as they stand in `present`; none for a battery whose
    // figures are in relative units.
    AverageTime average(const BatteryList& present, std::int64_t now) const;

private:
    void seed(RateTrace& trace, const std::string& key, const BatteryReading& reading, std::int64_t now);

    BatteryHistory* history_;
    mutable std::mutex mutex_;
    // By battery (batteryKey): a battery taken out never lends its trace to another.
    std::map<std::string, RateTrace> traces_;
};

}  // namespace quorvane
