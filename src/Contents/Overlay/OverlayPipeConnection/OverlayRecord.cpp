#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"

#include "LaptopVerifier/BatteryFigures.hpp"

namespace quorvane {

OverlayRecord laptopRecord(const BatteryList& list) {
    OverlayRecord record;
    // Each battery overwrites the fields, so the record tells of the last one.
    for (const auto& entry : list.readings) {
        if (!entry) continue;
        const BatteryReading& reading = *entry;
        record[0] = std::string(stateName(reading.State));
        record[1] = formatFixed2(chargePercentage(reading), "%");
        record[2] = isDischarging(reading) ? formatHoursMinutes(batteryTimeLeft(reading)) : "Charging";
        record[3] = formatFixed2(presentCapacity(reading), " mA/h");
        record[4] = formatFixed2(health(reading), "%");
    }
    return record;
}

OverlayRecord desktopRecord() { return {"Desktop", "0", "0", "0", "0"}; }

}  // namespace quorvane
