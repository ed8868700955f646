#pragma once
// The record of the overlay's pipe that tells of this machine's batteries.
#include <mutex>
#include <optional>
#include <string>

#include "Platform/BatteryReader.hpp"
#include "Shared/OverlayWire.hpp"

namespace quorvane {

// The record of the last readable battery in `list`; five empty lines when none is.
// `gameTimeLeft`, when given, stands in for a discharging battery's own time left.
OverlayRecord laptopRecord(const BatteryList& list, const std::optional<std::string>& gameTimeLeft = std::nullopt);

// The time field a game session gives the overlay while it runs on battery: set on the
// event loop, read by the feed's thread.
class OverlayTimeField {
public:
    void set(std::optional<std::string> text) {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }
    std::optional<std::string> get() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> text_;
};

}  // namespace quorvane
