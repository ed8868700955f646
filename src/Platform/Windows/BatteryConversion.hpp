#pragma once
// The pure half of the Windows battery reader: from the figures the battery driver
// returned (or the failures of its queries) to one RawBattery. No windows.h here, so
// the conversion is tested on recorded figures on any OS.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/RawBatteryList.hpp"
#include "Platform/Result.hpp"

namespace quorvane::windows {

// The fields of BATTERY_INFORMATION the reader uses, in the driver's units (mWh, or
// the driver's own relative units when Capabilities has kCapacityRelative).
struct BatteryInformationRecord {
    std::uint32_t FullChargedCapacity = 0;
    std::uint32_t DesignedCapacity = 0;
    std::uint32_t Capabilities = kSystemBattery;
    std::uint32_t CycleCount = 0;
    std::array<unsigned char, 4> Chemistry{};

    static constexpr std::uint32_t kSystemBattery = 0x80000000u;
    static constexpr std::uint32_t kCapacityRelative = 0x40000000u;
    static constexpr std::uint32_t kIsShortTerm = 0x20000000u;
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

// What IOCTL_BATTERY_QUERY_TAG answered.
struct TagReply {
    bool succeeded = false;
    std::uint32_t tag = 0;
    std::uint32_t errorCode = 0;  // GetLastError() when it failed
};

enum class TagOutcome { Tagged, NoBattery, Failed };

// No battery in the slot: a 0 tag, or ERROR_FILE_NOT_FOUND. Any other failure is the
// system's to explain.
TagOutcome tagOutcome(const TagReply& reply);

// What the device queries of one battery gave.
struct BatteryQueries {
    // The device could not be opened or gave no tag; the other queries are then unused.
    Error openFailure;
    // CreateFileW refused the path itself: the interface may have gone since it was listed.
    bool openFailed = false;
    Result<BatteryInformationRecord> information;
    Result<BatteryStatusRecord> status;
    // BatteryManufactureName and BatteryDeviceName in UTF-8; empty when not answered.
    std::string manufacturer;
    std::string deviceName;
};

// A battery that powers the system: not a UPS or another short-term supply. One whose
// information could not be read counts, so its failure is reported.
bool isSystemBattery(const BatteryQueries& queries);

// The first set flag in the order charging, critical, discharging, on external power.
BatteryState stateFromPowerFlags(std::uint32_t powerState);

// The four-letter chemistry code as a name ("LION" -> "Li-ion"); an unknown printable
// code as it is, blanks and unprintable codes as empty.
std::string chemistryName(const std::array<unsigned char, 4>& code);

// The text of a driver's string answer: up to the first NUL within the bytes returned.
std::u16string_view driverText(const char16_t* buffer, std::size_t bytesReturned);

RawBattery toRawBattery(const BatteryQueries& queries);

}  // namespace quorvane::windows
