#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The overlay this program starts: the first process, in the reader's order, named
// `processName` (ignoring case) that runs the executable at `exePath`. Another program
// of that name is not it, nor one whose executable cannot be compared.
OverlayLookup findOverlay(const ProcessReader& processes, std::string_view processName, const std::string& exePath);

// Every such process, in the reader's order; the listing's failure as it is.
Result<std::vector<std::int32_t>> overlayProcesses(const ProcessReader& processes, std::string_view processName,
                                                   const std::string& exePath);

}  // namespace quorvane
