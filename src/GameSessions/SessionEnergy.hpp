#pragma once
// What a game session cost the batteries, from one reading at its start and one at its
// end.
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

// The batteries at one moment, by their place in the reader's list.
struct BatterySnapshot {
    // Present energy in mWh; empty for a battery that could not be read (or reads 0).
    std::vector<std::optional<double>> energyMWh;
    // All readable batteries' present energy over their full-charge energy, in %; 0
    // without a readable battery.
    double chargePercent = 0;
};

BatterySnapshot snapshotBatteries(const BatteryList& list);

struct SessionFigures {
    double energyWh = 0;
    double averageW = 0;
};

// The energy the batteries' reported discharge power adds up to over readings taken along
// a session: each reading's power held until the next. A reading without a measured
// discharge power (charging, no rate, relative units, a failed read) adds nothing.
class DischargeMeter {
public:
    void observe(const BatteryList& list, std::int64_t now);
    double energyWh() const { return wattSeconds_ / 3600.0; }

private:
    std::optional<std::int64_t> lastTime_;
    std::optional<double> lastWatts_;
    double wattSeconds_ = 0;
};

// The energy drawn from the batteries: the sum of their present energy at the start
// minus the sum at the end, over the batteries read at both moments (one that vanished
// or could not be read at either end is left out), never negative (charging draws
// nothing from them). Where those energies did not move, the energy `metered` from the
// power readings stands in: some batteries hold their counter while they report power.
// The average is that energy over the session's duration; 0 for a session without
// duration.
SessionFigures sessionFigures(const BatterySnapshot& start, const BatterySnapshot& end, std::int64_t seconds,
                              const DischargeMeter& metered = {});

}  // namespace quorvane
