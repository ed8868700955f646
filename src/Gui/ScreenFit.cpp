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

std::optional<qreal> viewScaleOn(QSize inner, const ScreenRoom& room, bool viewShown) {
    if (!(room.pixelRatio > 0)) return std::nullopt;
    const qreal ratio = ratioToFit(inner, room).value_or(room.pixelRatio);
    if (!viewShown && ratio == room.pixelRatio && room.pixelRatio >= kSmallestPaintedRatio) return std::nullopt;
    return ratio / room.pixelRatio;
}

QPoint keptInside(const QRect& outer, const QRect& available) {
    const int x = std::max(available.left(), std::min(outer.x(), available.right() + 1 - outer.width()));
    const int y = std::max(available.top(), std::min(outer.y(), available.bottom() + 1 - outer.height()));
    return QPoint(x, y);
}

QPoint centredPosition(QSize outer, const QRect& available) {
    return QPoint(available.x() + std::max(0, (available.width() - outer.width()) / 2),
                  available.y() + std::max(0, (available.height() - outer.height()) / 2));
}

void keepScreenRatiosPaintable() {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() < kSmallestPaintedRatio) return QHighDpiScaling::setGlobalFactor(1);
}

QMargins probedFrame(QSize inner) {
    QWindow probe;
    probe.resize(inner);
    probe.create();
    return probe.frameMargins();
}

ScreenRoom roomOn(const QScreen& screen, QMargins frame) {
    const qreal ratio = screen.devicePixelRatio();
    return ScreenRoom{scaled(screen.availableGeometry(), ratio), scaled(frame, ratio), ratio};
}

void centreOnScreen(QWidget& window, QMargins frame) {
    QScreen* screen = window.screen();
    if (screen == nullptr) return;
    const QSize outer = window.size().grownBy(frame);
    window.move(centredPosition(outer, screen->availableGeometry()));
}

}  // namespace quorvane::gui
