#include "Platform/Windows/BatteryDevicePaths.hpp"

#include <algorithm>

#include "Platform/RawBatteryList.hpp"

namespace quorvane::windows {
namespace {

struct Queried {
    std::vector<RawBattery> batteries;
    bool pathGone = false;
};

// A device interface path is ASCII (bus, hardware id, instance, class GUID); anything
// else is kept as its code, so two paths never give one identity.
std::string identityOf(const std::wstring& path) {
    std::string identity;
    for (const wchar_t c : path) {
        if (c > 0 && c < 0x80) identity.push_back(static_cast<char>(c));
        else identity += "\\u" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
    return identity;
}

Queried queryAll(const BatteryDevices& devices, const std::vector<BatteryInterface>& interfaces, bool withDetail) {
    Queried queried;
    for (const BatteryInterface& interface : interfaces) {
        BatteryQueries queries;
        if (interface.failure) {
            queries.openFailure = interface.failure;
        } else {
            queries = devices.query(interface.path, withDetail);
            queried.pathGone = queried.pathGone || queries.openFailed;
        }
        // A UPS or another short-term supply does not make this machine a laptop.
        if (!isSystemBattery(queries)) continue;
        queried.batteries.push_back(toRawBattery(queries));
        queried.batteries.back().reading.Identity = identityOf(interface.path);
    }
    return queried;
}

}  // namespace

BatteryDevicePaths::Paths BatteryDevicePaths::paths(Clock::time_point now, bool afterFailedOpen) const {
    std::lock_guard lock(mutex_);
    // `now` may be a little older than the last enumeration's, taken by another thread.
    const bool due = changed_.exchange(false) || !enumeratedAt_ || now - *enumeratedAt_ >= kRefreshPeriod;
    // A path that keeps failing to open costs one more enumeration per period, not one a read.
    const bool retry = afterFailedOpen && !retriedAfterFailedOpen_;
    if (!due && !retry) return {Result<std::vector<BatteryInterface>>::success(kept_), false};
    auto interfaces = devices_.enumerate();
    if (!interfaces.ok()) {
        // Nothing kept: the next read tries again.
        enumeratedAt_.reset();
        return {std::move(interfaces), true};
    }
    kept_ = interfaces.value;
    enumeratedAt_ = std::max(now, enumeratedAt_.value_or(now));
    if (retry) retriedAfterFailedOpen_ = true;
    return {std::move(interfaces), true};
}

void BatteryDevicePaths::openedAll() const {
    std::lock_guard lock(mutex_);
    retriedAfterFailedOpen_ = false;
}

BatteryList BatteryDevicePaths::read(bool withDetail, Clock::time_point now) const {
    Paths found = paths(now, false);
    if (!found.interfaces.ok()) return BatteryList{{}, found.interfaces.error};
    Queried queried = queryAll(devices_, found.interfaces.value, withDetail);
    if (!queried.pathGone) openedAll();
    if (queried.pathGone && !found.fresh) {
        Paths again = paths(now, true);
        if (again.fresh) {
            if (!again.interfaces.ok()) return BatteryList{{}, again.interfaces.error};
            queried = queryAll(devices_, again.interfaces.value, withDetail);
        }
    }
    return assembleBatteryList(queried.batteries);
}

}  // namespace quorvane::windows
