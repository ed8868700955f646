#pragma once
#include <functional>
#include <string_view>

#include "Platform/Platform.hpp"

namespace quorvane {

// The overlay program, relative to the working directory.
inline constexpr std::string_view kOverlayExePath = "src/Contents/Overlay/Overlay.exe";

// Starts the overlay program without arguments, its standard streams on the null
// device, without waiting. A failure is printed; a success runs `connect`.
void Start(const Platform& platform, const std::function<void()>& connect);

}  // namespace quorvane
