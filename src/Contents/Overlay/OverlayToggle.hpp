#pragma once
#include <QPushButton>

#include "Gui/AppContext.hpp"

namespace quorvane::gui {

// Wires the main screen's overlay button: flips `overlayRunning` and the caption at
// once, then starts or stops the overlay program.
void attachOverlayToggle(QPushButton* button, AppContext& context);

// Installs the window-close hook that ends the overlay when `overlayRunning` is set.
void installOverlayCloseHook(AppContext& context);

}  // namespace quorvane::gui
