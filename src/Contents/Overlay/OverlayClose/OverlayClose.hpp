#pragma once
#include <cstdint>
#include <optional>

#include "Common/LoggedStop.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

// Ends the process `pid` by force and prints how that went.
void CloseOverlay(const Platform& platform, std::int32_t pid);

// The main window's close hook: with `overlayRunning` set, ends every process that runs
// this program's overlay executable or is one of `starts` (never another program of the
// overlay's name); when that fails, or none runs, it prints the failure and gives the
// stop (status 1) to make.
std::optional<Stop> closeOverlaysOnExit(const Platform& platform, bool overlayRunning, const OverlayStarts& starts);

}  // namespace quorvane
