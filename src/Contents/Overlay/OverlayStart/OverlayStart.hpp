#pragma once
#include <functional>
#include <string_view>

#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

// The overlay program in the data tree, relative to the working directory.
inline constexpr std::string_view kOverlayExePath = "src/Contents/Overlay/Overlay.exe";
inline constexpr std::string_view kOverlayFileName = "Overlay.exe";

// The data tree's overlay program when it has one, else the one in the data tree beside
// the running executable (the zip's folder, when Quorvane runs in a per-user tree made
// from it), else the one beside the running executable (the build folder, the installed
// program folder).
std::string overlayProgramPath(const Platform& platform);

// Starts overlayProgramPath() without arguments, its standard streams on the null
// device, without waiting. A failure is printed and returned; a success is remembered in
// `starts` and runs `connect`.
Error Start(const Platform& platform, OverlayStarts& starts, const std::function<void()>& connect);

}  // namespace quorvane
