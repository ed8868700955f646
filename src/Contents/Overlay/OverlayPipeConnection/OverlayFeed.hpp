#pragma once
#include <chrono>

#include "Common/BackgroundThread.hpp"

#include "Platform/Platform.hpp"

namespace quorvane {

// The pauses of the overlay link; tests shorten them.
struct OverlayTimings {
    std::chrono::milliseconds startDelay{2000};  // after the start, before the first look
    std::chrono::milliseconds pollPeriod{1000};  // between looks for the overlay
    std::chrono::milliseconds pollLimit{30000};  // looking gives up after this
    std::chrono::milliseconds lineGap{100};      // after each line written
    std::chrono::milliseconds cycleGap{1000};    // after each laptop record
};

class OverlayTimeField;

// Writes a laptop record, line by line, until a write fails (printed once and
// returned) or `stop` is requested. A game's time left in `timeField` stands in for the
// battery's own.
Error runLaptopFeed(const Platform& platform, PipeConnection& pipe, const StopSignal& stop,
                    const OverlayTimings& timings, const OverlayTimeField* timeField = nullptr);

// Writes the desktop record once, without pauses; stops at the first failed write,
// which it prints and returns.
Error runDesktopFeed(const Platform& platform, PipeConnection& pipe);

}  // namespace quorvane
