#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QScreen;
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

// How a window of `inner` units is drawn on a screen with `room`: nullopt, by itself at
// the screen's ratio, which fits and is at least one device pixel per unit (Qt's widgets
// paint no smaller); else the scale of the scaled view, relative to that ratio, at which
// it fits (never below kSmallestFitRatio device pixels per unit), 1 where it fits as it
// is. A window already shown through the view (`viewShown`) stays there.
std::optional<qreal> viewScaleOn(QSize inner, const ScreenRoom& room, bool viewShown);

// Where the top-left corner of `outer` goes to lie inside `available`: where it is when
// it does, moved as little as needed otherwise, at the area's top-left when bigger.
QPoint keptInside(const QRect& outer, const QRect& available);

// Before any window exists: Qt's own ratio stays the screen's, where a window fits or is
// drawn through the scaled view; only a scale factor the environment set below one
// device pixel per unit (QT_SCALE_FACTOR), where nothing paints whole, is taken back to 1.
void keepScreenRatiosPaintable();

// The frame the system puts round a top-level window of `inner` units, in units; none
// where it is only known once a window manager has mapped it.
QMargins probedFrame(QSize inner);

// What `screen` offers a window with a frame of `frame` units.
ScreenRoom roomOn(const QScreen& screen, QMargins frame);

// Puts the top-level `window`, not yet shown, with its frame (units) in the middle of
// its screen's available area.
void centreOnScreen(QWidget& window, QMargins frame);

}  // namespace quorvane::gui
