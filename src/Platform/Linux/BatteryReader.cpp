#include "Platform/Linux/BatteryReader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "Platform/RawBatteryList.hpp"
#include "Platform/Linux/BatteryDetailTexts.hpp"
#include "Platform/Linux/SupplyFolder.hpp"
#include "Platform/Linux/SupplyNames.hpp"

namespace quorvane {
namespace {

using P = SupplyProperty;
using F = BatteryField;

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

// The batteries of one call in name order, kept on the stack while there are few.
class RawBatteries {
public:
    void add(RawBattery battery) {
        if (more_.empty() && count_ < inline_.size()) {
            inline_[count_++] = std::move(battery);
            return;
        }
        if (more_.empty())
            more_.assign(std::make_move_iterator(inline_.begin()), std::make_move_iterator(inline_.end()));
        more_.push_back(std::move(battery));
    }
    std::span<RawBattery> all() { return more_.empty() ? std::span(inline_.data(), count_) : std::span(more_); }

private:
    std::array<RawBattery, 4> inline_{};
    std::size_t count_ = 0;
    std::vector<RawBattery> more_;
};

bool isExternalSupply(std::string_view type) { return type == "Mains" || type.starts_with("USB"); }

bool isOnline(SupplyFolder& folder) {
    const auto online = folder.integer(P::Online);
    return online.ok() && (online.value == 1 || online.value == 2);
}

// A system battery that is present; peripherals (mice, pads) report scope Device.
bool isSystemBattery(SupplyFolder& folder) {
    if (folder.optionalText(P::Scope) == "Device") return false;
    return folder.optionalText(P::Present) != "0";
}

// Flags tested in order: charging, critical, discharging, external power. The last is
// known only once every supply has been seen: nullopt leaves it to the caller.
Result<std::optional<BatteryState>> readState(SupplyFolder& folder) {
    using R = Result<std::optional<BatteryState>>;
    const auto status = folder.text(P::Status);
    if (!status.ok()) return R::failure(*status.error, BatteryState::Unknown);
    if (status.value == "Charging") return R::success(BatteryState::Charging);
    if (folder.optionalText(P::CapacityLevel) == "Critical") return R::success(BatteryState::Empty);
    if (status.value == "Discharging") return R::success(BatteryState::Discharging);
    if (status.value == "Full" || status.value == "Not charging") return R::success(BatteryState::Full);
    return R::success(std::nullopt);
}

// Stores value x scale in the field, or the failure's cause.
void setField(RawBattery& battery, BatteryField field, double& target, const Result<std::int64_t>& raw, double scale) {
    if (!raw.ok()) {
        battery.fieldErrors[field] = raw.error;
        return;
    }
    target = static_cast<double>(raw.value) * scale;
}

// A charge (µAh) or current (µA) times a voltage (µV): mWh or mW.
void setProduct(RawBattery& b, BatteryField field, double& target, const Result<std::int64_t>& charge,
                const Result<std::int64_t>& microvolts) {
    if (!charge.ok()) b.fieldErrors[field] = charge.error;
    else if (!microvolts.ok()) b.fieldErrors[field] = microvolts.error;
    else target = std::fabs(static_cast<double>(charge.value)) * static_cast<double>(microvolts.value) / 1e9;
}

// One rate attribute, its `_now` value or else its hardware average, or nullopt when the
// supply has neither (`missing` then keeps the first such failure's text).
std::optional<Result<std::int64_t>> rateAttribute(SupplyFolder& folder, P now, P average, Error& missing) {
    auto value = folder.integerOr(now, average);
    if (!folder.lacks(now) || !folder.lacks(average)) return value;
    if (!missing) missing = value.error;
    return std::nullopt;
}

// The rate in mW from power (µW), else from current (µA) times the present voltage, in the
// order the family prefers; each `_now` value falls back to its hardware average. The sign
// says the direction, which comes from status instead. A battery whose status reads and
// that reports neither leaves the rate unreported, which is no failure: many drivers drop
// it while no current flows. Without a status the missing rate is a failed field.
void readRate(RawBattery& b, SupplyFolder& folder, bool currentFirst, const Result<std::int64_t>& voltageNow) {
    Error missing;
    const auto fromPower = [&] {
        const auto power = rateAttribute(folder, P::PowerNow, P::PowerAvg, missing);
        if (power) setField(b, F::ChargeRate, b.reading.ChargeRate, *power, 1e-3);
        return power.has_value();
    };
    const auto fromCurrent = [&] {
        const auto current = rateAttribute(folder, P::CurrentNow, P::CurrentAvg, missing);
        if (current) setProduct(b, F::ChargeRate, b.reading.ChargeRate, *current, voltageNow);
        return current.has_value();
    };
    b.reading.RateReported = currentFirst ? fromCurrent() || fromPower() : fromPower() || fromCurrent();
    b.reading.ChargeRate = std::fabs(b.reading.ChargeRate);
    if (!b.reading.RateReported && b.fieldErrors[F::State]) {
        b.fieldErrors[F::ChargeRate] = missing;
        b.reading.RateReported = true;
    }
}

void readEnergyFamily(RawBattery& b, SupplyFolder& folder, const Result<std::int64_t>& energyNow) {
    setField(b, F::Current, b.reading.Current, energyNow, 1e-3);
    setField(b, F::Full, b.reading.Full, folder.integer(P::EnergyFull), 1e-3);
    setField(b, F::Design, b.reading.Design, folder.integer(P::EnergyFullDesign), 1e-3);
}

// Charge counters become energies at the present voltage, the one the rate and every
// figure divide by, so the shown mA/h are the battery's own counters and the time left is
// its charge over its current. The design voltage stands in only when no present one reads.
void readChargeFamily(RawBattery& b, SupplyFolder& folder, const Result<std::int64_t>& chargeNow,
                      const Result<std::int64_t>& voltageNow) {
    auto volts = voltageNow;
    if (!volts.ok()) {
        auto designVolts = folder.integer(P::VoltageMinDesign);
        if (designVolts.ok()) volts = designVolts;
    }
    setProduct(b, F::Current, b.reading.Current, chargeNow, volts);
    setProduct(b, F::Full, b.reading.Full, folder.integer(P::ChargeFull), volts);
    setProduct(b, F::Design, b.reading.Design, folder.integer(P::ChargeFullDesign), volts);
}

// No current flows through a battery that is full or held from charging.
bool atRest(std::string_view status) { return status == "Full" || status == "Not charging"; }

// The battery's figures; its state is Undefined when it waits for the external supplies.
RawBattery readBattery(SupplyFolder& folder, std::string_view name, bool withDetail) {
    RawBattery b;
    b.reading.Identity = std::string(name);
    const auto state = readState(folder);
    b.reading.State = state.value.value_or(BatteryState::Undefined);
    b.fieldErrors[F::State] = state.error;
    const auto status = folder.text(P::Status);
    b.reading.Discharging = status.ok() && status.value == "Discharging";

    const auto voltageNow = folder.integerOr(P::VoltageNow, P::VoltageAvg);
    setField(b, F::Voltage, b.reading.Voltage, voltageNow, 1e-6);
    setField(b, F::DesignVoltage, b.reading.DesignVoltage, voltageNow, 1e-6);

    // The energy family unless only the charge family is there.
    const auto energyNow = folder.integerOr(P::EnergyNow, P::EnergyAvg);
    const auto chargeNow = energyNow.ok() ? energyNow : folder.integerOr(P::ChargeNow, P::ChargeAvg);
    const bool chargeFamily = !energyNow.ok() && chargeNow.ok();
    if (chargeFamily) readChargeFamily(b, folder, chargeNow, voltageNow);
    else readEnergyFamily(b, folder, energyNow);
    readRate(b, folder, chargeFamily, voltageNow);
    if (status.ok() && atRest(status.value)) b.reading.RateReported = true;

    if (withDetail)
        b.reading.Detail = batteryDetailFrom({folder.optionalText(P::CycleCount), folder.optionalText(P::Manufacturer),
                                              folder.optionalText(P::ModelName), folder.optionalText(P::Technology),
                                              folder.extraText(P::ChargeControlEndThreshold)});
    return b;
}

}  // namespace

BatteryList LinuxBatteryReader::ListBatteries() const { return read(false); }

BatteryList LinuxBatteryReader::ListBatteriesWithDetail() const { return read(true); }

BatteryList LinuxBatteryReader::read(bool withDetail) const {
    const RootFolder root(root_);
    if (root.fd() < 0) {
        if (root.error() == ENOENT) return {};
        return BatteryList{{}, "Could not retrieve battery info: `All fields had not nil errors`"};
    }
    const SupplyNames names(root.fd());
    if (names.error() != 0) return BatteryList{{}, "Could not retrieve battery info: `All fields had not nil errors`"};

    RawBatteries batteries;
    bool externalPower = false;
    names.forEachInNameOrder([&](std::string_view name) {
        SupplyFolder folder(root.fd(), root_, name);
        const auto type = folder.text(P::Type);
        if (!type.ok()) return;
        if (isExternalSupply(type.value)) {
            externalPower = externalPower || isOnline(folder);
            return;
        }
        if (type.value != "Battery" || !isSystemBattery(folder)) return;
        batteries.add(readBattery(folder, name, withDetail));
    });
    // A battery whose state waited for the external supplies: full while one is online,
    // and then at rest, so a rate it does not report is 0.
    for (RawBattery& battery : batteries.all()) {
        battery.reading.PowerOnline = externalPower;
        if (externalPower && battery.reading.State == BatteryState::Undefined && !battery.fieldErrors[F::State]) {
            battery.reading.State = BatteryState::Full;
            battery.reading.RateReported = true;
        }
    }
    return assembleBatteryList(std::span<const RawBattery>(batteries.all()));
}

}  // namespace quorvane
