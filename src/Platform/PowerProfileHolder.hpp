#pragma once
// Holding a power profile while a game runs: the system's power profiles service on
// Linux, the power mode overlay on Windows. A holder answers through the events it is
// given, on the thread that asked (the event loop's), never by blocking the caller.
#include <functional>
#include <string>
#include <string_view>

namespace quorvane {

// The profiles a hold may ask for, as settings.json names them.
inline constexpr std::string_view kPowerSaverProfile = "power-saver";
inline constexpr std::string_view kBalancedProfile = "balanced";
inline constexpr std::string_view kPerformanceProfile = "performance";

constexpr bool isPowerProfileName(std::string_view name) {
    return name == kPowerSaverProfile || name == kBalancedProfile || name == kPerformanceProfile;
}

struct PowerProfileEvent {
    enum class Kind {
        Held,         // the profile is in force for the hold
        Unavailable,  // no service or function on this system: said once per holder
        HoldFailed,   // the service refused or did not answer; `detail` says why
        Dropped,      // the system ended the hold itself (a profile chosen by hand wins)
    };
    Kind kind = Kind::Held;
    std::string profile;
    std::string detail;
};

using PowerProfileEvents = std::function<void(PowerProfileEvent)>;

class PowerProfileHolder {
public:
    virtual ~PowerProfileHolder() = default;
    // Asks for `profile` until release; `reason` is shown by the service. A hold already
    // asked for is released first.
    virtual void hold(const std::string& profile, const std::string& reason, PowerProfileEvents events) = 0;
    // Ends the hold, also one still being asked for; nothing when none is held.
    virtual void release() = 0;
};

}  // namespace quorvane
