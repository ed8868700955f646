#include "Platform/Linux/BatteryReader.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Platform/BatteryErrors.hpp"
#include "Platform/Linux/SysfsAttribute.hpp"

namespace quorvane {
namespace {

enum Field : std::size_t { kState, kCurrent, kFull, kDesign, kChargeRate, kVoltage, kDesignVoltage };

struct SupplyFolder {
    std::string path;
    std::string type;
};

// The supply folders in name order, with their `type`; a folder without one is skipped.
Result<std::vector<SupplyFolder>> listSupplies(const std::string& root) {
    std::error_code code;
    std::filesystem::directory_iterator entries(root, code);
    if (code == std::errc::no_such_file_or_directory) return Result<std::vector<SupplyFolder>>::success({});
    if (code) return Result<std::vector<SupplyFolder>>::failure("open " + root + ": " + code.message());
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<SupplyFolder> supplies;
    for (const auto& name : names) {
        const std::string path = root + "/" + name;
        auto type = readAttribute(path + "/type");
        if (type.ok()) supplies.push_back({path, type.value});
    }
    return Result<std::vector<SupplyFolder>>::success(std::move(supplies));
}

bool isExternalSupply(const std::string& type) { return type == "Mains" || type.rfind("USB", 0) == 0; }

bool anyExternalPowerOnline(const std::vector<SupplyFolder>& supplies) {
    return std::any_of(supplies.begin(), supplies.end(), [](const SupplyFolder& s) {
        if (!isExternalSupply(s.type)) return false;
        const auto online = readIntegerAttribute(s.path + "/online");
        return online.ok() && (online.value == 1 || online.value == 2);
    });
}

// A system battery that is present; peripherals (mice, pads) report scope Device.
bool isSystemBattery(const SupplyFolder& s) {
    if (s.type != "Battery") return false;
    const auto scope = readAttribute(s.path + "/scope");
    if (scope.ok() && scope.value == "Device") return false;
    const auto present = readIntegerAttribute(s.path + "/present");
    return !(present.ok() && present.value == 0);
}

// Flags tested in order: charging, critical, discharging, external power.
Result<BatteryState> readState(const std::string& folder, bool externalPower) {
    const auto status = readAttribute(folder + "/status");
    if (!status.ok()) return Result<BatteryState>::failure(*status.error, BatteryState::Unknown);
    const auto level = readAttribute(folder + "/capacity_level");
    const bool critical = level.ok() && level.value == "Critical";
    if (status.value == "Charging") return Result<BatteryState>::success(BatteryState::Charging);
    if (critical) return Result<BatteryState>::success(BatteryState::Empty);
    if (status.value == "Discharging") return Result<BatteryState>::success(BatteryState::Discharging);
    if (externalPower || status.value == "Full" || status.value == "Not charging")
        return Result<BatteryState>::success(BatteryState::Full);
    return Result<BatteryState>::success(BatteryState::Undefined);
}

// Stores value x scale in the field, or the failure's cause.
void setField(RawBattery& battery, Field field, double& target, const Result<std::int64_t>& raw, double scale) {
    if (!raw.ok()) {
        battery.fieldErrors[field] = raw.error;
        return;
    }
    target = static_cast<double>(raw.value) * scale;
}

void readEnergyFamily(RawBattery& b, const std::string& folder) {
    setField(b, kCurrent, b.reading.Current, readIntegerAttribute(folder + "/energy_now"), 1e-3);
    setField(b, kFull, b.reading.Full, readIntegerAttribute(folder + "/energy_full"), 1e-3);
    setField(b, kDesign, b.reading.Design, readIntegerAttribute(folder + "/energy_full_design"), 1e-3);
    auto power = readIntegerAttribute(folder + "/power_now");
    if (power.ok()) power.value = std::llabs(power.value);
    setField(b, kChargeRate, b.reading.ChargeRate, power, 1e-3);
}

// Multiplies a charge (µAh) or current (µA) by a voltage (µV), giving mWh or mW.
Result<std::int64_t> chargeTimesVoltage(const Result<std::int64_t>& charge, const Result<std::int64_t>& microvolts,
                                        double& product) {
    if (!charge.ok()) return charge;
    if (!microvolts.ok()) return microvolts;
    product = static_cast<double>(std::llabs(charge.value)) * static_cast<double>(microvolts.value) / 1e9;
    return Result<std::int64_t>::success(0);
}

void readChargeFamily(RawBattery& b, const std::string& folder, const Result<std::int64_t>& voltageNow) {
    auto designVolts = readIntegerAttribute(folder + "/voltage_min_design");
    if (!designVolts.ok()) designVolts = voltageNow;
    const auto store = [&](Field field, double& target, const char* attribute, const Result<std::int64_t>& volts) {
        double product = 0;
        const auto done = chargeTimesVoltage(readIntegerAttribute(folder + attribute), volts, product);
        if (done.ok()) target = product;
        else b.fieldErrors[field] = done.error;
    };
    store(kCurrent, b.reading.Current, "/charge_now", designVolts);
    store(kFull, b.reading.Full, "/charge_full", designVolts);
    store(kDesign, b.reading.Design, "/charge_full_design", designVolts);
    store(kChargeRate, b.reading.ChargeRate, "/current_now", voltageNow);
}

bool hasEnergyFamily(const std::string& folder) {
    return readAttribute(folder + "/energy_now").ok() || readAttribute(folder + "/energy_full").ok() ||
           !readAttribute(folder + "/charge_now").ok();
}

RawBattery readBattery(const std::string& folder, bool externalPower) {
    RawBattery b;
    const auto state = readState(folder, externalPower);
    b.reading.State = state.value;
    b.fieldErrors[kState] = state.error;

    const auto voltageNow = readIntegerAttribute(folder + "/voltage_now");
    setField(b, kVoltage, b.reading.Voltage, voltageNow, 1e-6);
    setField(b, kDesignVoltage, b.reading.DesignVoltage, voltageNow, 1e-6);

    if (hasEnergyFamily(folder)) readEnergyFamily(b, folder);
    else readChargeFamily(b, folder, voltageNow);
    return b;
}

}  // namespace

BatteryList LinuxBatteryReader::ListBatteries() const {
    const auto supplies = listSupplies(root_);
    if (!supplies.ok()) return BatteryList{{}, "Could not retrieve battery info: `All fields had not nil errors`"};
    const bool externalPower = anyExternalPowerOnline(supplies.value);
    std::vector<RawBattery> batteries;
    for (const auto& supply : supplies.value)
        if (isSystemBattery(supply)) batteries.push_back(readBattery(supply.path, externalPower));
    return assembleBatteryList(batteries);
}

}  // namespace quorvane
