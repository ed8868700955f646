#pragma once
#include <QPushButton>

#include "Contents/Overlay/OverlayPipeConnection/OverlayFeed.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Shell/AppContext.hpp"

namespace quorvane::gui {

// Wires the main screen's overlay button: flips `overlayRunning` and the caption at
// once, then starts or stops the overlay program. The wait for a started overlay and
// its feed run in the background, so the window keeps answering.
void attachOverlayToggle(QPushButton* button, AppContext& context);
// The same with other pauses (tests).
void attachOverlayToggle(QPushButton* button, AppContext& context, const OverlayTimings& timings);

// The overlays started from `context`'s toggle (made on first use).
OverlayStarts& overlayStartsOf(AppContext& context);
// The time field a game session gives the toggle's feeds (made on first use).
OverlayTimeField& overlayTimeFieldOf(AppContext& context);

// Installs the window-close hook that ends the overlay when `overlayRunning` is set.
void installOverlayCloseHook(AppContext& context);

}  // namespace quorvane::gui
