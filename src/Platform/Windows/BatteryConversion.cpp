#include "Platform/Windows/BatteryConversion.hpp"

#include <algorithm>
#include <cmath>

#include "Shared/CaseFolding.hpp"

namespace quorvane::windows {
namespace {

using F = BatteryField;

constexpr std::uint32_t kErrorFileNotFound = 2;

bool relativeUnits(const Result<BatteryInformationRecord>& information) {
    return information.ok() && (information.value.Capabilities & BatteryInformationRecord::kCapacityRelative);
}

void fillInformation(const Result<BatteryInformationRecord>& information, RawBattery& raw) {
    if (!information.ok()) {
        raw.fieldErrors[F::Full] = information.error;
        raw.fieldErrors[F::Design] = information.error;
        return;
    }
    raw.reading.Full = information.value.FullChargedCapacity;
    raw.reading.Design = information.value.DesignedCapacity;
}

void fillStatus(const Result<BatteryStatusRecord>& status, RawBattery& raw) {
    if (!status.ok()) {
        for (BatteryField field : {F::State, F::Current, F::ChargeRate, F::Voltage, F::DesignVoltage})
            raw.fieldErrors[field] = status.error;
        raw.reading.State = BatteryState::Unknown;
        return;
    }
    const BatteryStatusRecord& record = status.value;
    raw.reading.State = stateFromPowerFlags(record.PowerState);
    raw.reading.Discharging = (record.PowerState & kDischarging) != 0 && (record.PowerState & kCharging) == 0;
    raw.reading.PowerOnline = (record.PowerState & kPowerOnLine) != 0;

    if (record.Capacity == kUnknownCapacity) {
        raw.fieldErrors[F::Current] = kUnknownValueText;
    } else {
        raw.reading.Current = record.Capacity;
    }

    if (record.Rate == kUnknownRate) {
        // Drivers drop the rate while no current flows; a battery on line that neither
        // charges nor discharges has a rate of 0, any other one a rate it does not report.
        const bool atRest = (record.PowerState & kPowerOnLine) != 0 &&
                            (record.PowerState & (kCharging | kDischarging)) == 0;
        raw.reading.RateReported = atRest;
    } else {
        raw.reading.ChargeRate = std::fabs(static_cast<double>(record.Rate));
    }

    if (record.Voltage == kUnknownVoltage) {
        raw.fieldErrors[F::Voltage] = kUnknownValueText;
        raw.fieldErrors[F::DesignVoltage] = kUnknownValueText;
    } else {
        // The driver reports no design voltage; the present one stands in for it.
        raw.reading.Voltage = record.Voltage / 1000.0;
        raw.reading.DesignVoltage = raw.reading.Voltage;
    }
}

std::string trimmed(std::string text) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
    const auto first = std::find_if_not(text.begin(), text.end(),
                                        [&](char c) { return blank(static_cast<unsigned char>(c)); });
    return std::string(first, text.end());
}

BatteryDetail detailOf(const BatteryQueries& queries) {
    BatteryDetail detail;
    detail.Manufacturer = trimmed(queries.manufacturer);
    detail.Model = trimmed(queries.deviceName);
    if (queries.information.ok()) {
        const BatteryInformationRecord& information = queries.information.value;
        if (information.CycleCount != 0) detail.CycleCount = information.CycleCount;
        detail.Chemistry = chemistryName(information.Chemistry);
    }
    return detail;
}

}  // namespace

TagOutcome tagOutcome(const TagReply& reply) {
    if (reply.succeeded) return reply.tag == 0 ? TagOutcome::NoBattery : TagOutcome::Tagged;
    return reply.errorCode == kErrorFileNotFound ? TagOutcome::NoBattery : TagOutcome::Failed;
}

bool isSystemBattery(const BatteryQueries& queries) {
    if (queries.openFailure || !queries.information.ok()) return true;
    const std::uint32_t capabilities = queries.information.value.Capabilities;
    return (capabilities & BatteryInformationRecord::kSystemBattery) &&
           !(capabilities & BatteryInformationRecord::kIsShortTerm);
}

BatteryState stateFromPowerFlags(std::uint32_t powerState) {
    if (powerState & kCharging) return BatteryState::Charging;
    if (powerState & kCritical) return BatteryState::Empty;
    if (powerState & kDischarging) return BatteryState::Discharging;
    if (powerState & kPowerOnLine) return BatteryState::Full;
    return BatteryState::Undefined;
}

std::string chemistryName(const std::array<unsigned char, 4>& code) {
    std::string text;
    for (unsigned char c : code) {
        if (c == 0) break;
        if (c < 0x20 || c > 0x7E) return {};
        text.push_back(static_cast<char>(c));
    }
    text = trimmed(std::move(text));
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"LION", "Li-ion"}, {"Li-I", "Li-ion"}, {"LiP", "Li-poly"},    {"LiPo", "Li-poly"},           {"NiMH", "NiMH"},
        {"NiCd", "NiCd"},   {"NiZn", "NiZn"},   {"PbAc", "Lead-acid"}, {"RAM", "Alkaline-manganese"},
    };
    for (const auto& [known, name] : kNames)
        if (equalIgnoringCase(text, known)) return std::string(name);
    return text;
}

std::u16string_view driverText(const char16_t* buffer, std::size_t bytesReturned) {
    const std::u16string_view all(buffer, bytesReturned / sizeof(char16_t));
    return all.substr(0, std::min(all.find(u'\0'), all.size()));
}

RawBattery toRawBattery(const BatteryQueries& queries) {
    RawBattery raw;
    if (queries.openFailure) {
        raw.openFailure = queries.openFailure;
        return raw;
    }
    fillInformation(queries.information, raw);
    fillStatus(queries.status, raw);
    // Capacity over FullChargedCapacity is the charge, Rate in the same units per hour
    // gives the times; the figures that need mWh know the units are not.
    raw.reading.RelativeCapacity = relativeUnits(queries.information);
    raw.reading.Detail = detailOf(queries);
    return raw;
}

}  // namespace quorvane::windows
