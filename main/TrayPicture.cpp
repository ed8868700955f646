/*
 * Draws the tray's battery glyph into a transparent square image. trayPicture paints the terminal
 * and the outlined body first, then the level from the bottom up, then the bolt, so later parts
 * lie over earlier ones. bodyOf and strokeOf derive their measures from the pixel size, and
 * trayFillArea builds on the same two, so fill and outline scale together.
 */
#include "TrayPicture.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quorvane::gui {
namespace {

const QColor kOutline{235, 235, 235};

// The body's outer edge; the terminal sits centred on its top.
QRectF bodyOf(int size) {
    const double s = size;
    return {s * 0.22, s * 0.14, s * 0.56, s * 0.82};
}

double strokeOf(int size) { return std::max(1.0, size / 16.0); }

void drawBolt(QPainter& painter, const QRectF& area) {
    const auto at = [&area](double x, double y) {
        return QPointF(area.left() + x * area.width(), area.top() + y * area.height());
    };
    QPainterPath bolt;
    bolt.moveTo(at(0.62, 0.05));
    bolt.lineTo(at(0.18, 0.55));
    bolt.lineTo(at(0.48, 0.55));
    bolt.lineTo(at(0.36, 0.95));
    bolt.lineTo(at(0.82, 0.42));
    bolt.lineTo(at(0.52, 0.42));
    bolt.closeSubpath();
    painter.setPen(QPen(QColor(0, 0, 0, 200), std::max(1.0, area.width() / 14)));
    painter.setBrush(kTrayBolt);
    painter.drawPath(bolt);
}

}  // namespace

QRect trayFillArea(int size) {
    const QRectF body = bodyOf(size);
    const double inset = strokeOf(size) * 1.5;
    // toAlignedRect rounds outwards, so the one-pixel trim takes back what it may have added. At
    // size 32 the inset is 3, the rounded box is 12 by 21 at (10, 7), and the result is 10 by 19
    // at (11, 8).
    return body.adjusted(inset, inset, -inset, -inset).toAlignedRect().adjusted(1, 1, -1, -1);
}

QImage trayPicture(const TrayLevel& level, int size) {
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyOf(size);
    const double stroke = strokeOf(size);
    const QRectF terminal(body.center().x() - body.width() * 0.2, body.top() - size * 0.08, body.width() * 0.4,
                          size * 0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOutline);
    painter.drawRect(terminal);
    painter.setPen(QPen(kOutline, stroke));
    painter.setBrush(QColor(0, 0, 0, 160));
    // The pen straddles its path, so half a stroke inwards keeps the outline within the body.
    painter.drawRoundedRect(body.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), stroke, stroke);

    const QRect inside = trayFillArea(size);
    if (level.percent && std::isfinite(*level.percent)) {
        const double share = std::clamp(*level.percent, 0.0, 100.0) / 100.0;
        const int height = static_cast<int>(std::lround(share * inside.height()));
        // Any charge shows at least one line, so an empty battery still differs from none.
        const int shown = std::max(height, *level.percent > 0 ? 1 : 0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(level.low ? kTrayLowFill : kTrayFill);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // QRect's bottom is its last row, hence the + 1: at size 32 and 50 percent, lround(9.5)
        // gives 10 rows, 17 to 26.
        painter.drawRect(QRect(inside.left(), inside.bottom() + 1 - shown, inside.width(), shown));
        painter.setRenderHint(QPainter::Antialiasing);
    }
    if (level.charging) drawBolt(painter, body);
    return picture;
}

}  // namespace quorvane::gui
