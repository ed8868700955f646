#include "Platform/Windows/BatteryConversion.hpp"

#include <cmath>

namespace quorvane::windows {
namespace {

enum Field : std::size_t { State, Current, Full, Design, ChargeRate, Voltage, DesignVoltage };

void fillInformation(const Result<BatteryInformationRecord>& information, RawBattery& raw) {
    if (!information.ok()) {
        raw.fieldErrors[Full] = information.error;
        raw.fieldErrors[Design] = information.error;
        return;
    }
    raw.reading.Full = information.value.FullChargedCapacity;
    raw.reading.Design = information.value.DesignedCapacity;
}

void fillStatus(const Result<BatteryStatusRecord>& status, RawBattery& raw) {
    if (!status.ok()) {
        for (Field field : {State, Current, ChargeRate, Voltage, DesignVoltage}) raw.fieldErrors[field] = status.error;
        raw.reading.State = BatteryState::Unknown;
        return;
    }
    const BatteryStatusRecord& record = status.value;
    raw.reading.State = stateFromPowerFlags(record.PowerState);

    if (record.Capacity == kUnknownCapacity) {
        raw.fieldErrors[Current] = kUnknownValueText;
    } else {
        raw.reading.Current = record.Capacity;
    }

    if (record.Rate == kUnknownRate) {
        raw.fieldErrors[ChargeRate] = kUnknownValueText;
    } else {
        raw.reading.ChargeRate = std::fabs(static_cast<double>(record.Rate));
    }

    if (record.Voltage == kUnknownVoltage) {
        raw.fieldErrors[Voltage] = kUnknownValueText;
        raw.fieldErrors[DesignVoltage] = kUnknownValueText;
    } else {
        // The driver reports no design voltage; the present one stands in for it.
        raw.reading.Voltage = record.Voltage / 1000.0;
        raw.reading.DesignVoltage = raw.reading.Voltage;
    }
}

}  // namespace

BatteryState stateFromPowerFlags(std::uint32_t powerState) {
    if (powerState & kCharging) return BatteryState::Charging;
    if (powerState & kCritical) return BatteryState::Empty;
    if (powerState & kDischarging) return BatteryState::Discharging;
    if (powerState & kPowerOnLine) return BatteryState::Full;
    return BatteryState::Undefined;
}

RawBattery toRawBattery(const BatteryQueries& queries) {
    RawBattery raw;
    if (queries.openFailure) {
        raw.openFailure = queries.openFailure;
        return raw;
    }
    fillInformation(queries.information, raw);
    fillStatus(queries.status, raw);
    return raw;
}

}  // namespace quorvane::windows
