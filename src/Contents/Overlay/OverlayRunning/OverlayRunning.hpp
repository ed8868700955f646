#pragma once
#include <cstdint>
#include <string_view>

#include "Platform/ProcessReader.hpp"

namespace quorvane {

// The image name the overlay program runs under.
inline constexpr std::string_view kOverlayProcessName = "Overlay.exe";
// The process id reported when nothing was found.
inline constexpr std::int32_t kNoOverlayPid = -100;

struct OverlayLookup {
    bool found = false;
    std::int32_t pid = kNoOverlayPid;
    Error error;
};

// The first process, in the reader's order, whose image name equals `processName`
// ignoring case. A process whose name cannot be read is passed over; a failed listing
// is "not found" with its error.
OverlayLookup IsOverlayRunning(const ProcessReader& processes, std::string_view processName);

}  // namespace quorvane
