#include "Platform/Windows/OverlaySchemeHold.hpp"

#include <string_view>

namespace quorvane::windows {
namespace {

struct NamedScheme {
    std::string_view profile;
    SchemeGuid scheme;
};

// Best power efficiency, balanced (the slider's middle: no overlay), best performance.
constexpr NamedScheme kSchemes[] = {
    {kPowerSaverProfile, {0x961cc777, 0x2547, 0x4f9d, {0x81, 0x74, 0x7d, 0x86, 0x18, 0x1b, 0x8a, 0x7a}}},
    {kBalancedProfile, {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}}},
    {kPerformanceProfile, {0xded574b5, 0x45a0, 0x4f42, {0x87, 0x37, 0x46, 0x34, 0x5c, 0x09, 0xc2, 0x38}}},
};

std::string errorText(std::uint32_t code) { return "error " + std::to_string(code); }

}  // namespace

std::optional<SchemeGuid> overlaySchemeOf(const std::string& profile) {
    for (const NamedScheme& named : kSchemes)
        if (named.profile == profile) return named.scheme;
    return std::nullopt;
}

void OverlaySchemeHold::hold(const std::string& profile, const std::string&, PowerProfileEvents events) {
    using Kind = PowerProfileEvent::Kind;
    release();
    if (!calls_) {
        if (!saidUnavailable_ && events) events({Kind::Unavailable, profile, "PowerSetActiveOverlayScheme"});
        saidUnavailable_ = true;
        return;
    }
    const std::optional<SchemeGuid> wanted = overlaySchemeOf(profile);
    if (!wanted) {
        if (events) events({Kind::HoldFailed, profile, "unknown profile"});
        return;
    }
    SchemeGuid current;
    if (const std::uint32_t failed = calls_->getEffective(current)) {
        if (events) events({Kind::HoldFailed, profile, errorText(failed)});
        return;
    }
    if (const std::uint32_t failed = calls_->setActive(*wanted)) {
        if (events) events({Kind::HoldFailed, profile, errorText(failed)});
        return;
    }
    kept_ = current;
    if (events) events({Kind::Held, profile, {}});
}

void OverlaySchemeHold::release() {
    if (!kept_ || !calls_) return;
    // Best effort: a scheme that cannot be restored leaves the user's slider where it is.
    calls_->setActive(*kept_);
    kept_.reset();
}

}  // namespace quorvane::windows
