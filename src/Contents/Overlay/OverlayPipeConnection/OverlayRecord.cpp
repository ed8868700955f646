/*
 * Turns a battery listing into the lines the overlay is sent, skipping entries that could not be
 * read.
 */
#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"

#include "Battery/BatteryFigures.hpp"

namespace quorvane {

OverlayRecord laptopRecord(const BatteryList& list, const std::optional<std::string>& gameTimeLeft) {
    OverlayRecord record;
    // Each battery overwrites the fields, so the record tells of the last one.
    for (const auto& entry : list.readings) {
        if (!entry) continue;
        const BatteryReading& reading = *entry;
        record[kStateField] = std::string(stateName(reading.State));
        record[kChargeField] = formatFixed2(chargePercentage(reading), "%");
        // A battery that is not discharging shows the fixed charging text even when a game's time
        // is given; that time only replaces the battery's own estimate.
        if (!isDischarging(reading)) record[kTimeLeftField] = std::string(kChargingTimeField);
        else record[kTimeLeftField] = gameTimeLeft ? *gameTimeLeft : formatHoursMinutes(batteryTimeLeft(reading));
        record[kCapacityField] = formatFixed2(presentCapacity(reading), " mA/h");
        record[kHealthField] = formatFixed2(health(reading), "%");
    }
    return record;
}

}  // namespace quorvane
