#pragma once
#include <cstdint>

#include "Platform/Platform.hpp"

namespace quorvane {

// Ends the process `pid` by force and prints how that went.
void CloseOverlay(const Platform& platform, std::int32_t pid);

// The main window's close hook: with `overlayRunning` set, ends every overlay of the
// user; when that fails it prints the failure and ends this process with status 1.
void closeOverlaysOnExit(const Platform& platform, bool overlayRunning);

}  // namespace quorvane
