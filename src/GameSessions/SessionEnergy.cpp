#include "GameSessions/SessionEnergy.hpp"

#include <algorithm>
#include <cmath>

#include "BatteryHistory/PowerWindow.hpp"

namespace quorvane {

BatterySnapshot snapshotBatteries(const BatteryList& list) {
    BatterySnapshot snapshot;
    double present = 0;
    double full = 0;
    for (const auto& reading : list.readings) {
        // A failed field reads 0: no battery is taken at an energy it could not report.
        const bool readable = reading && std::isfinite(reading->Current) && reading->Current > 0 &&
                              std::isfinite(reading->Full) && reading->Full > 0;
        snapshot.energyMWh.push_back(readable ? std::optional<double>(reading->Current) : std::nullopt);
        if (!readable) continue;
        present += reading->Current;
        full += reading->Full;
    }
    if (full > 0) snapshot.chargePercent = present / full * 100;
    return snapshot;
}

namespace {

std::optional<double> measuredDischargeWatts(const BatteryList& list) {
    for (const auto& reading : list.readings)
        if (reading && reading->RelativeCapacity) return std::nullopt;
    auto watts = dischargeWatts(list);
    if (watts && !std::isfinite(*watts)) return std::nullopt;
    return watts;
}

}  // namespace

void DischargeMeter::observe(const BatteryList& list, std::int64_t now) {
    // A clock that went back counts nothing for the step.
    if (lastTime_ && lastWatts_ && now > *lastTime_)
        wattSeconds_ += *lastWatts_ * static_cast<double>(now - *lastTime_);
    lastTime_ = now;
    lastWatts_ = measuredDischargeWatts(list);
}

SessionFigures sessionFigures(const BatterySnapshot& start, const BatterySnapshot& end, std::int64_t seconds,
                              const DischargeMeter& metered) {
    double atStart = 0;
    double atEnd = 0;
    const std::size_t both = std::min(start.energyMWh.size(), end.energyMWh.size());
    for (std::size_t battery = 0; battery < both; ++battery) {
        if (!start.energyMWh[battery] || !end.energyMWh[battery]) continue;
        atStart += *start.energyMWh[battery];
        atEnd += *end.energyMWh[battery];
    }
    SessionFigures figures;
    figures.energyWh = atStart == atEnd ? metered.energyWh() : std::max(0.0, (atStart - atEnd) / 1000.0);
    if (seconds > 0) figures.averageW = figures.energyWh / (static_cast<double>(seconds) / 3600.0);
    return figures;
}

}  // namespace quorvane
