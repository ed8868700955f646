// The Linux battery reader as it was before the lean read, kept only as the benchmark's
// reference: one SysfsFolder per supply, a string per attribute, names copied and sorted.
#include "reference/PreviousBatteryReader.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>

#include "Platform/RawBatteryList.hpp"
#include "reference/PreviousSysfsAttribute.hpp"

namespace quorvane::reference {
namespace {

using F = BatteryField;

struct Supply {
    SysfsFolder folder;
    std::string type;
};

// The power_supply folder, open for one call: entries are read relative to it.
class RootFolder {
public:
    explicit RootFolder(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), error_(fd_ < 0 ? errno : 0) {}
    ~RootFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    RootFolder(const RootFolder&) = delete;
    RootFolder& operator=(const RootFolder&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }

private:
    int fd_;
    int error_;
};

// The folder's entry names in name order.
Result<std::vector<std::string>> entryNames(const RootFolder& root, const std::string& path) {
    std::vector<std::string> names;
    alignas(8) char buffer[8192];
    for (;;) {
        const ssize_t length = ::getdents64(root.fd(), buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR) continue;
            return Result<std::vector<std::string>>::failure("read " + path + ": " +
                                                             std::generic_category().message(errno));
        }
        if (length == 0) break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
            offset += entry->d_reclen;
        }
    }
    std::sort(names.begin(), names.end());
    return Result<std::vector<std::string>>::success(std::move(names));
}

// The supply folders in name order, with their `type`; a folder without one is skipped.
// A missing power_supply folder has no supplies.
Result<std::vector<Supply>> listSupplies(const RootFolder& root, const std::string& path) {
    if (root.fd() < 0) {
        if (root.error() == ENOENT) return Result<std::vector<Supply>>::success({});
        return Result<std::vector<Supply>>::failure("open " + path + ": " +
                                                    std::generic_category().message(root.error()));
    }
    auto names = entryNames(root, path);
    if (!names.ok()) return Result<std::vector<Supply>>::failure(*names.error);
    std::vector<Supply> supplies;
    for (auto& name : names.value) {
        SysfsFolder folder(root.fd(), path, std::move(name));
        auto type = folder.read("type");
        if (type.ok()) supplies.push_back({std::move(folder), std::move(type.value)});
    }
    return Result<std::vector<Supply>>::success(std::move(supplies));
}

bool isExternalSupply(const std::string& type) { return type == "Mains" || type.rfind("USB", 0) == 0; }

bool anyExternalPowerOnline(const std::vector<Supply>& supplies) {
    return std::any_of(supplies.begin(), supplies.end(), [](const Supply& s) {
        if (!isExternalSupply(s.type)) return false;
        const auto online = s.folder.readInteger("online");
        return online.ok() && (online.value == 1 || online.value == 2);
    });
}

// A system battery that is present; peripherals (mice, pads) report scope Device.
bool isSystemBattery(const Supply& s) {
    if (s.type != "Battery") return false;
    if (s.folder.readOptional("scope") == "Device") return false;
    return s.folder.readOptional("present") != "0";
}

// Flags tested in order: charging, critical, discharging, external power.
// The external supplies are asked only when no earlier flag decides.
template <class ExternalPower>
Result<BatteryState> readState(const SysfsFolder& folder, const ExternalPower& externalPower) {
    const auto status = folder.read("status");
    if (!status.ok()) return Result<BatteryState>::failure(*status.error, BatteryState::Unknown);
    if (status.value == "Charging") return Result<BatteryState>::success(BatteryState::Charging);
    if (folder.readOptional("capacity_level") == "Critical") return Result<BatteryState>::success(BatteryState::Empty);
    if (status.value == "Discharging") return Result<BatteryState>::success(BatteryState::Discharging);
    if (status.value == "Full" || status.value == "Not charging" || externalPower())
        return Result<BatteryState>::success(BatteryState::Full);
    return Result<BatteryState>::success(BatteryState::Undefined);
}

// Stores value x scale in the field, or the failure's cause.
void setField(RawBattery& battery, BatteryField field, double& target, const Result<std::int64_t>& raw, double scale) {
    if (!raw.ok()) {
        battery.fieldErrors[field] = raw.error;
        return;
    }
    target = static_cast<double>(raw.value) * scale;
}

void readEnergyFamily(RawBattery& b, const SysfsFolder& folder, const Result<std::int64_t>& energyNow) {
    setField(b, F::Current, b.reading.Current, energyNow, 1e-3);
    setField(b, F::Full, b.reading.Full, folder.readInteger("energy_full"), 1e-3);
    setField(b, F::Design, b.reading.Design, folder.readInteger("energy_full_design"), 1e-3);
    const auto power = folder.readInteger("power_now");
    setField(b, F::ChargeRate, b.reading.ChargeRate, power, 1e-3);
    // The sign says the direction, which comes from status instead.
    b.reading.ChargeRate = std::fabs(b.reading.ChargeRate);
}

// A charge (µAh) or current (µA) times a voltage (µV): mWh or mW.
void setProduct(RawBattery& b, BatteryField field, double& target, const Result<std::int64_t>& charge,
                const Result<std::int64_t>& microvolts) {
    if (!charge.ok()) b.fieldErrors[field] = charge.error;
    else if (!microvolts.ok()) b.fieldErrors[field] = microvolts.error;
    else target = std::fabs(static_cast<double>(charge.value)) * static_cast<double>(microvolts.value) / 1e9;
}

void readChargeFamily(RawBattery& b, const SysfsFolder& folder, const Result<std::int64_t>& chargeNow,
                      const Result<std::int64_t>& voltageNow) {
    auto designVolts = folder.readInteger("voltage_min_design");
    if (!designVolts.ok()) designVolts = voltageNow;
    setProduct(b, F::Current, b.reading.Current, chargeNow, designVolts);
    setProduct(b, F::Full, b.reading.Full, folder.readInteger("charge_full"), designVolts);
    setProduct(b, F::Design, b.reading.Design, folder.readInteger("charge_full_design"), designVolts);
    setProduct(b, F::ChargeRate, b.reading.ChargeRate, folder.readInteger("current_now"), voltageNow);
}

template <class ExternalPower>
RawBattery readBattery(const SysfsFolder& folder, const ExternalPower& externalPower) {
    RawBattery b;
    const auto state = readState(folder, externalPower);
    b.reading.State = state.value;
    b.fieldErrors[F::State] = state.error;

    const auto voltageNow = folder.readInteger("voltage_now");
    setField(b, F::Voltage, b.reading.Voltage, voltageNow, 1e-6);
    setField(b, F::DesignVoltage, b.reading.DesignVoltage, voltageNow, 1e-6);

    // The energy family unless only the charge family is there.
    const auto energyNow = folder.readInteger("energy_now");
    if (!energyNow.ok()) {
        const auto chargeNow = folder.readInteger("charge_now");
        if (chargeNow.ok()) {
            readChargeFamily(b, folder, chargeNow, voltageNow);
            return b;
        }
    }
    readEnergyFamily(b, folder, energyNow);
    return b;
}

}  // namespace

BatteryList PreviousBatteryReader::ListBatteries() const {
    const RootFolder root(root_);
    const auto supplies = listSupplies(root, root_);
    if (!supplies.ok()) return BatteryList{{}, "Could not retrieve battery info: `All fields had not nil errors`"};
    std::optional<bool> online;
    const auto externalPower = [&] {
        if (!online) online = anyExternalPowerOnline(supplies.value);
        return *online;
    };
    std::vector<RawBattery> batteries;
    for (const auto& supply : supplies.value)
        if (isSystemBattery(supply)) batteries.push_back(readBattery(supply.folder, externalPower));
    return assembleBatteryList(batteries);
}

}  // namespace quorvane::reference
