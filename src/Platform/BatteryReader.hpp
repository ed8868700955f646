#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane {

// Power-state codes of a reading; names come from the state-name table.
enum class BatteryState : std::int8_t {
    Undefined = -1,
    Unknown = 0,
    Empty = 1,
    Full = 2,
    Charging = 3,
    Discharging = 4,
    Idle = 5,
};

// What a battery may report beside its figures; each part is absent (empty) when it
// does not. Never a failed field: a battery without them reads as well as one with them.
struct BatteryDetail {
    std::optional<std::int64_t> CycleCount;
    std::string Manufacturer;
    std::string Model;
    std::string Chemistry;
    std::optional<int> ChargeLimitPercent;  // where charging stops, when the battery has a limit
};

// One battery's figures. Energies in mWh, rate in mW (never negative), volts in V.
struct BatteryReading {
    BatteryState State = BatteryState::Unknown;
    double Current = 0;
    double Full = 0;
    double Design = 0;
    double ChargeRate = 0;
    double Voltage = 0;
    double DesignVoltage = 0;
    // The system's discharging flag as it stands, also when a critical charge names the
    // state "Empty": what is shown follows the flow of current, the name stays.
    bool Discharging = false;
    // False when the battery reports no rate at all while current may flow (charging or
    // discharging): ChargeRate then holds 0, and the figures made from it are not known.
    // A battery at rest (full, not charging) that reports none has a known rate of 0.
    bool RateReported = true;
    // Current, Full, Design and ChargeRate are in the battery's own relative units (the
    // rate in those units per hour), not mWh and mW: only their ratios mean something.
    bool RelativeCapacity = false;
    // External power is connected (a charger, a dock): with the discharging flag, the
    // charger does not keep up with the load.
    bool PowerOnline = false;
    BatteryDetail Detail{};
    // Who the battery is, whatever its place in the list: its power-supply name on Linux
    // (BAT1 stays BAT1 when BAT0 is taken out), its device interface path on Windows.
    // Empty when the reader knows none.
    std::string Identity{};
};

// A battery that could not be opened is an empty optional ("null entry").
struct BatteryList {
    std::vector<std::optional<BatteryReading>> readings;
    Error error;
};

class BatteryReader {
public:
    virtual ~BatteryReader() = default;
    // Enumerates the batteries afresh on every call; safe to call from several threads.
    virtual BatteryList ListBatteries() const = 0;
    // The same read with each reading's Detail filled in, for the page that shows it. A
    // plain ListBatteries may leave out the parts of the Detail that cost the reader more
    // files or queries; the loops that never show them read eight times a second.
    virtual BatteryList ListBatteriesWithDetail() const { return ListBatteries(); }
};

}  // namespace quorvane
