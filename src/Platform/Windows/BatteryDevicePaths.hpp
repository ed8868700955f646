#pragma once
// The battery reader's read path without windows.h: the device interface paths kept
// between reads, and every figure read fresh through them at each call. Tested and
// measured on any OS with a fake device layer.
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/BatteryReader.hpp"
#include "Platform/Windows/BatteryConversion.hpp"

namespace quorvane::windows {

// One device interface of the battery class: the path CreateFileW opens, or why the
// enumeration could not give it.
struct BatteryInterface {
    std::wstring path;
    Error failure;
};

// What the system gives a battery read: one SetupAPI enumeration of the battery
// interfaces, and the IOCTL queries of one battery through its path (its openFailed set
// when CreateFileW refused the path). Safe to call from several threads.
class BatteryDevices {
public:
    virtual ~BatteryDevices() = default;
    virtual Result<std::vector<BatteryInterface>> enumerate() const = 0;
    virtual BatteryQueries query(const std::wstring& path, bool withDetail) const = 0;
};

// Keeps the interface paths between reads and enumerates again every kRefreshPeriod,
// after deviceChanged(), and when a kept path no longer opens (then the read is made
// again on the new paths; once until every path opens again, so a path that always
// fails costs no more);
// the figures are queried afresh on every read. Safe to call from several threads.
class BatteryDevicePaths {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kRefreshPeriod{10};

    explicit BatteryDevicePaths(const BatteryDevices& devices) : devices_(devices) {}

    BatteryList read(bool withDetail, Clock::time_point now) const;
    // A battery interface arrived or left: the next read enumerates.
    void deviceChanged() { changed_ = true; }

private:
    struct Paths {
        Result<std::vector<BatteryInterface>> interfaces;
        bool fresh = false;  // enumerated for this read
    };
    Paths paths(Clock::time_point now, bool afterFailedOpen) const;
    void openedAll() const;

    const BatteryDevices& devices_;
    mutable std::atomic<bool> changed_{true};
    mutable std::mutex mutex_;
    mutable std::vector<BatteryInterface> kept_;
    mutable std::optional<Clock::time_point> enumeratedAt_;
    mutable bool retriedAfterFailedOpen_ = false;
};

}  // namespace quorvane::windows
