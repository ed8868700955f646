#pragma once
// What one tap of the overlay toggle does, apart from the button itself.
#include <string_view>

#include "Contents/Overlay/OverlayPipeConnection/OverlayConnection.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

// Flips `overlayRunning` and names the translation key of the caption to show: the
// caption follows the taps, not the real process state.
std::string_view flipOverlayFlag(bool& overlayRunning);

// Follows the real process state: stops the first overlay listed, or else starts one,
// remembered in the link's starts, and connects its feed through `link`. Gives the start's failure, already printed.
Error toggleOverlayProcess(const Platform& platform, OverlayLink& link);

}  // namespace quorvane
