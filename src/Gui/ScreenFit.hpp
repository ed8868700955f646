#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace quorvane::gui {

// What a screen offers a window and what the window's frame takes, in device pixels.
struct ScreenRoom {
    QRect available;   // the screen's area outside the taskbar and docks
    QMargins frame;    // title bar and borders the system draws round the inner area
    qreal pixelRatio;  // device pixels per unit now
};

// The pixel ratio at which `inner` units and the frame fit the available area with the
// proportions kept, when the present ratio makes the window too big; never below 1 (Qt's
// widgets do not paint whole there); nullopt when it fits or is 1 already.
std::optional<qreal> ratioToFit(QSize inner, const ScreenRoom& room);

// Where the top-left corner of a frame of `outer` size goes to sit in the middle of
// `available`; at its top-left corner when it is bigger.
QPoint centredPosition(QSize outer, const QRect& available);

// Before any window exists: when a window of `inner` units with its frame is bigger than
// the available area of the screen new windows open on (the primary one), lowers the
// device pixel ratio so that it fits (not below 1); text stays drawn at the screen's own
// pixels.
// Returns the frame in device pixels, for centreOnScreen.
QMargins fitPixelRatioToScreen(QSize inner);

// Puts the top-level `window`, not yet shown, with its frame (device pixels) in the
// middle of its screen's available area.
void centreOnScreen(QWidget& window, QMargins frame);

}  // namespace quorvane::gui
