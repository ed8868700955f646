/*
 * Handles a tap in two independent halves: flipOverlayFlag changes only the caller's flag and
 * picks the caption for the next tap, while toggleOverlayProcess asks the process list and closes
 * the overlay it finds or starts one.
 */
#include "Contents/Overlay/OverlayTap.hpp"

#include "Contents/Overlay/OverlayClose/OverlayClose.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"

namespace quorvane {

std::string_view flipOverlayFlag(bool& overlayRunning) {
    const bool wasRunning = overlayRunning;
    overlayRunning = !wasRunning;
    return wasRunning ? "start overlay" : "close overlay";
}

Error toggleOverlayProcess(const Platform& platform, OverlayLink& link) {
    const OverlayLookup overlay = findOverlay(platform.processes, kOverlayProcessName, overlayProgramPath(platform),
                                              link.starts());
    if (overlay.found) {
        CloseOverlay(platform, overlay.identity());
        return std::nullopt;
    }
    // Capturing `link` by reference holds because Start calls this before it returns.
    return Start(platform, link.starts(), [&link] { link.connectInBackground(); });
}

}  // namespace quorvane
