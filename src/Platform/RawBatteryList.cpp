#include "Platform/RawBatteryList.hpp"

#include <algorithm>

namespace quorvane {
namespace {

constexpr const char* kAllFieldsFailed = "All fields had not nil errors";

std::string outrightFailure(const std::string& cause) { return "Could not retrieve battery info: `" + cause + "`"; }

bool everyFieldFailed(const RawBattery& battery) {
    return std::all_of(battery.fieldErrors.begin(), battery.fieldErrors.end(),
                       [](const Error& e) { return e.has_value(); });
}

// A failed field holds 0 (State: Unknown) whatever the reader left in it.
void zeroField(BatteryReading& r, BatteryField field) {
    switch (field) {
        case BatteryField::State: r.State = BatteryState::Unknown; return;
        case BatteryField::Current: r.Current = 0; return;
        case BatteryField::Full: r.Full = 0; return;
        case BatteryField::Design: r.Design = 0; return;
        case BatteryField::ChargeRate: r.ChargeRate = 0; return;
        case BatteryField::Voltage: r.Voltage = 0; return;
        case BatteryField::DesignVoltage: r.DesignVoltage = 0; return;
    }
}

BatteryReading zeroFailedFields(const RawBattery& battery) {
    BatteryReading r = battery.reading;
    for (std::size_t i = 0; i < kBatteryFieldCount; ++i) {
        const auto field = static_cast<BatteryField>(i);
        if (battery.fieldErrors[field]) zeroField(r, field);
    }
    return r;
}

// "{Field:cause Field:cause}", or empty when every field was read.
std::string partialFailure(const RawBattery& battery) {
    std::string items;
    for (std::size_t i = 0; i < kBatteryFieldCount; ++i) {
        const Error& error = battery.fieldErrors[static_cast<BatteryField>(i)];
        if (!error) continue;
        if (!items.empty()) items.push_back(' ');
        items += kBatteryFieldNames[i];
        items.push_back(':');
        items += *error;
    }
    return items.empty() ? items : "{" + items + "}";
}

}  // namespace

BatteryList assembleBatteryList(std::span<const RawBattery> batteries) {
    BatteryList list;
    list.readings.reserve(batteries.size());
    std::vector<std::string> members;
    bool anyRead = false;
    for (const RawBattery& battery : batteries) {
        if (battery.openFailure || everyFieldFailed(battery)) {
            list.readings.emplace_back(std::nullopt);
            members.push_back(outrightFailure(battery.openFailure ? *battery.openFailure : kAllFieldsFailed));
            continue;
        }
        anyRead = true;
        list.readings.emplace_back(zeroFailedFields(battery));
        if (std::string member = partialFailure(battery); !member.empty()) members.push_back(std::move(member));
    }
    if (!batteries.empty() && !anyRead) return BatteryList{{}, outrightFailure(kAllFieldsFailed)};
    if (!members.empty()) {
        std::string text = "[";
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i > 0) text.push_back(' ');
            text += members[i];
        }
        list.error = text + "]";
    }
    return list;
}

}  // namespace quorvane
