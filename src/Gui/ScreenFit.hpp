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
// proportions kept, when the present ratio makes the window too big; never below
// kSmallestFitRatio; nullopt when it fits or is that small already.
inline constexpr qreal kSmallestFitRatio = 0.5;
std::optional<qreal> ratioToFit(QSize inner, const ScreenRoom& room);

// Where the top-left corner of a frame of `outer` size goes to sit in the middle of
// `available`; at its top-left corner when it is bigger.
QPoint centredPosition(QSize outer, const QRect& available);

struct WindowFit {
    QMargins frame;  // device pixels, for centreOnScreen
    // Set when the window fits only below one device pixel per unit: the scale a
    // ScaledWindow draws it at, with Qt's ratio set to 1.
    std::optional<qreal> drawScale;
};

// Before any window exists: when a window of `inner` units with its frame is bigger than
// the available area of the screen new windows open on (the primary one), lowers the
// device pixel ratio so that it fits; text stays drawn at the screen's own pixels. Below
// 1, where Qt's widgets cannot paint, the ratio stops at 1 and the rest is `drawScale`.
WindowFit fitPixelRatioToScreen(QSize inner);

// Puts the top-level `window`, not yet shown, with its frame (device pixels) in the
// middle of its screen's available area.
void centreOnScreen(QWidget& window, QMargins frame);

}  // namespace quorvane::gui
