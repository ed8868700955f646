#pragma once
#include <cstdint>
#include <optional>

#include "Common/LoggedStop.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

// Ends that process by force, if it still is the one that was found, and prints how
// that went.
void CloseOverlay(const Platform& platform, const ProcessIdentity& overlay);

// The main window's close hook: with `overlayRunning` set, ends every process that runs
// this program's overlay executable or is one of `starts` (never another program of the
// overlay's name); when that fails, or none runs, it prints the failure and gives the
// stop (status 1) to make.
std::optional<Stop> closeOverlaysOnExit(const Platform& platform, bool overlayRunning, const OverlayStarts& starts);

}  // namespace quorvane
