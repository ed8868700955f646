// Windows: the power mode overlay, where this Windows has its functions.
#include "PowerProfiles.hpp"

#include "Platform/Windows/OverlaySchemeHold.hpp"

namespace quorvane::gui {

std::unique_ptr<PowerProfileHolder> makePowerProfileHolder() {
    return std::make_unique<windows::OverlaySchemeHold>(windows::lookUpOverlaySchemeCalls());
}

}  // namespace quorvane::gui
