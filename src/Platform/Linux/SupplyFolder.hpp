#pragma once
// One sysfs power-supply folder, read for one call. Its `uevent` file lists every
// property of the supply in one read (POWER_SUPPLY_<NAME>=value); the constructor reads it
// once and indexes the properties asked for below. An attribute it does not list is read
// from its own file, whose failure carries the OS text. Nothing here allocates unless a
// read fails (the failure's text).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Result.hpp"

namespace quorvane {

enum class SupplyProperty : std::uint8_t {
    Type,
    Scope,
    Present,
    Online,
    Status,
    CapacityLevel,
    EnergyNow,
    EnergyFull,
    EnergyFullDesign,
    PowerNow,
    ChargeNow,
    ChargeFull,
    ChargeFullDesign,
    CurrentNow,
    VoltageNow,
    VoltageMinDesign,
    CycleCount,
    Manufacturer,
    ModelName,
    Technology,
    ChargeControlEndThreshold,
    // Hardware averages some drivers export instead of (or beside) the `_now` values.
    PowerAvg,
    CurrentAvg,
    EnergyAvg,
    ChargeAvg,
    VoltageAvg,
};
inline constexpr std::size_t kSupplyPropertyCount = 26;
static_assert(static_cast<std::size_t>(SupplyProperty::VoltageAvg) + 1 == kSupplyPropertyCount);

class SupplyFolder {
public:
    // `name` inside the open folder `rootFd`, known to messages as `root`/`name`; both
    // views must outlive this object.
    SupplyFolder(int rootFd, std::string_view root, std::string_view name);
    SupplyFolder(const SupplyFolder&) = delete;
    SupplyFolder& operator=(const SupplyFolder&) = delete;

    // The property's text without surrounding blanks; valid while this object lives.
    Result<std::string_view> text(SupplyProperty property);
    // The property as a signed decimal integer (sysfs reports micro-units as integers).
    Result<std::int64_t> integer(SupplyProperty property);
    // `preferred` as integer() reads it; when the supply does not have it at all, `stand-in`
    // when it has that one (a failure still names `preferred`).
    Result<std::int64_t> integerOr(SupplyProperty preferred, SupplyProperty standIn);
    // True once a read found that the supply has no such property (no listing, no file).
    bool lacks(SupplyProperty property) const;
    // A property many drivers leave out (scope, present, capacity_level, the make and
    // model): when the uevent was read and does not list it, it is absent without another
    // file read.
    std::optional<std::string_view> optionalText(SupplyProperty property);
    // An attribute a platform driver may add beside the supply's own properties, so the
    // uevent never lists it (the charge thresholds): its file, or absent.
    std::optional<std::string_view> extraText(SupplyProperty property);

private:
    // A file's value, or the step that failed ("open", "read") with its errno.
    struct OwnFile {
        std::optional<std::string_view> value;
        const char* failedStep = nullptr;
        int error = 0;
    };
    void indexUevent(std::string_view listing);
    OwnFile readOwnFile(SupplyProperty property);
    std::string failure(const char* what, SupplyProperty property, std::string_view detail) const;

    int rootFd_;
    std::string_view root_;
    std::string_view name_;
    bool hasUevent_ = false;
    std::array<std::optional<std::string_view>, kSupplyPropertyCount> values_{};
    std::array<bool, kSupplyPropertyCount> lacking_{};
    std::size_t spillUsed_ = 0;
    char uevent_[4096];
    char spill_[4096];  // values read from their own files
};

}  // namespace quorvane
