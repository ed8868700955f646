#pragma once
// The pure half of the Windows battery reader: from the figures the battery driver
// returned (or the failures of its queries) to one RawBattery. No windows.h here, so
// the conversion is tested on recorded figures on any OS.
#include <cstdint>

#include "Platform/RawBatteryList.hpp"
#include "Platform/Result.hpp"

namespace quorvane::windows {

// The fields of BATTERY_INFORMATION the reader uses, in the driver's units (mWh).
struct BatteryInformationRecord {
    std::uint32_t FullChargedCapacity = 0;
    std::uint32_t DesignedCapacity = 0;
};

// The fields of BATTERY_STATUS: flags, mWh, mV and signed mW.
struct BatteryStatusRecord {
    std::uint32_t PowerState = 0;
    std::uint32_t Capacity = 0;
    std::uint32_t Voltage = 0;
    std::int32_t Rate = 0;
};

inline constexpr std::uint32_t kPowerOnLine = 0x1;
inline constexpr std::uint32_t kDischarging = 0x2;
inline constexpr std::uint32_t kCharging = 0x4;
inline constexpr std::uint32_t kCritical = 0x8;

inline constexpr std::uint32_t kUnknownCapacity = 0xFFFFFFFFu;
inline constexpr std::uint32_t kUnknownVoltage = 0xFFFFFFFFu;
inline constexpr std::int32_t kUnknownRate = INT32_MIN;  // 0x80000000

inline constexpr const char* kUnknownValueText = "Unknown value received";
inline constexpr const char* kNoBatteryTagText = "BatteryTag not returned";

// What the device queries of one battery gave.
struct BatteryQueries {
    // The device could not be opened or gave no tag; the other two are then unused.
    Error openFailure;
    Result<BatteryInformationRecord> information;
    Result<BatteryStatusRecord> status;
};

// The first set flag in the order charging, critical, discharging, on external power.
BatteryState stateFromPowerFlags(std::uint32_t powerState);

RawBattery toRawBattery(const BatteryQueries& queries);

}  // namespace quorvane::windows
