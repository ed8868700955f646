#pragma once
// The Windows power mode ("best power efficiency" to "best performance") held for a
// game session: the overlay scheme in force is kept, the profile's scheme made active,
// and the kept one restored at the release. The two powrprof.dll functions are not in
// every Windows (nor in Wine) and are looked up at run time; here they are given, so
// the rule is tested on every OS. No windows.h here.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/PowerProfileHolder.hpp"

namespace quorvane::windows {

// A GUID's 16 bytes, in the layout of Win32's GUID.
struct SchemeGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};
    bool operator==(const SchemeGuid&) const = default;
};

// The overlay scheme of a profile name, as the power mode slider sets them.
std::optional<SchemeGuid> overlaySchemeOf(const std::string& profile);

// The two functions, each returning a Win32 error code (0: done).
struct OverlaySchemeCalls {
    std::function<std::uint32_t(SchemeGuid&)> getEffective;
    std::function<std::uint32_t(const SchemeGuid&)> setActive;
};

// Answers at once, on the caller's thread. Without the functions every hold is refused
// with one Unavailable event, said once.
class OverlaySchemeHold final : public PowerProfileHolder {
public:
    // `calls` is empty where the functions are absent.
    explicit OverlaySchemeHold(std::optional<OverlaySchemeCalls> calls) : calls_(std::move(calls)) {}

    void hold(const std::string& profile, const std::string& reason, PowerProfileEvents events) override;
    void release() override;

private:
    std::optional<OverlaySchemeCalls> calls_;
    std::optional<SchemeGuid> kept_;
    bool saidUnavailable_ = false;
};

// The functions of this system's powrprof.dll, or none (Windows only).
std::optional<OverlaySchemeCalls> lookUpOverlaySchemeCalls();

}  // namespace quorvane::windows
