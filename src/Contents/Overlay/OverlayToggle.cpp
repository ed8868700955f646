#include "Contents/Overlay/OverlayToggle.hpp"

namespace quorvane::gui {

// PLACEHOLDER until the overlay link lands.
void attachOverlayToggle(QPushButton*, AppContext&) {}
void installOverlayCloseHook(AppContext&) {}

}  // namespace quorvane::gui
