#include "Gui/ScreenFit.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <algorithm>
#include <cmath>

namespace quorvane::gui {
namespace {

// A ratio a little below the exact one, so that rounding the window to whole device
// pixels never makes it overflow.
constexpr qreal kRatioStep = 1.0 / 128;
// QPainter never scales a device below one pixel per unit (it takes the larger of 1 and
// the device's ratio), so below 1 Qt's widgets paint at full size into a smaller store.
constexpr qreal kSmallestPaintedRatio = 1;

QMargins scaled(const QMargins& margins, qreal factor) {
    return QMargins(qRound(margins.left() * factor), qRound(margins.top() * factor), qRound(margins.right() * factor),
                    qRound(margins.bottom() * factor));
}

QRect scaled(const QRect& rect, qreal factor) {
    return QRect(qRound(rect.x() * factor), qRound(rect.y() * factor), qRound(rect.width() * factor),
                 qRound(rect.height() * factor));
}

// The frame the system puts round a top-level window of `inner` units, in device pixels;
// none where it is only known once a window manager has mapped it.
QMargins probedFrame(QSize inner, qreal pixelRatio) {
    QWindow probe;
    probe.resize(inner);
    probe.create();
    return scaled(probe.frameMargins(), pixelRatio);
}

ScreenRoom roomOf(const QScreen& screen, QMargins frame) {
    const qreal ratio = screen.devicePixelRatio();
    return ScreenRoom{scaled(screen.availableGeometry(), ratio), frame, ratio};
}

}  // namespace

std::optional<qreal> ratioToFit(QSize inner, const ScreenRoom& room) {
    if (inner.isEmpty() || !(room.pixelRatio > 0)) return std::nullopt;
    const qreal roomWidth = room.available.width() - room.frame.left() - room.frame.right();
    const qreal roomHeight = room.available.height() - room.frame.top() - room.frame.bottom();
    const qreal widest = roomWidth / inner.width();
    const qreal tallest = roomHeight / inner.height();
    const qreal fitting = std::min(widest, tallest);
    if (room.pixelRatio <= fitting || room.pixelRatio <= kSmallestFitRatio) return std::nullopt;
    return std::max(kSmallestFitRatio, std::floor(fitting / kRatioStep) * kRatioStep);
}

QPoint centredPosition(QSize outer, const QRect& available) {
    return QPoint(available.x() + std::max(0, (available.width() - outer.width()) / 2),
                  available.y() + std::max(0, (available.height() - outer.height()) / 2));
}

WindowFit fitPixelRatioToScreen(QSize inner) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    WindowFit fit{probedFrame(inner, screen->devicePixelRatio()), std::nullopt};
    const std::optional<qreal> ratio = ratioToFit(inner, roomOf(*screen, fit.frame));
    if (!ratio) return fit;
    if (*ratio < kSmallestPaintedRatio) fit.drawScale = *ratio;
    // The ratio is Qt's global factor times the screen's own (its DPI): find the latter
    // with the global factor at 1, then set the global factor that gives `ratio`.
    QHighDpiScaling::setGlobalFactor(1);
    const qreal screenFactor = screen->devicePixelRatio();
    QHighDpiScaling::setGlobalFactor(std::max(*ratio, kSmallestPaintedRatio) / screenFactor);
    return fit;
}

void centreOnScreen(QWidget& window, QMargins frame) {
    QScreen* screen = window.screen();
    if (screen == nullptr) return;
    const QMargins units = scaled(frame, 1 / screen->devicePixelRatio());
    const QSize outer = window.size().grownBy(units);
    window.move(centredPosition(outer, screen->availableGeometry()));
}

}  // namespace quorvane::gui
