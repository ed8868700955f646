#include "Contents/EnergyBallMainContent/RingCircleWidget.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include "Gui/CompactImage.hpp"
#include "Gui/Widgets.hpp"

#include <algorithm>
#include <cmath>

namespace quorvane::gui {

RingCircle::RingCircle(QWidget* parent, QColor stroke, int strokeWidth)
    : QWidget(parent), stroke_(stroke), strokeWidth_(strokeWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RingCircle::placeCircle(QPoint position, QSize box) {
    const int grow = (strokeWidth_ + 1) / 2;
    setGeometry(position.x() - grow, position.y() - grow, box.width() + 2 * grow, box.height() + 2 * grow);
}

void RingCircle::renderCache(qreal scale) {
    QImage drawn(static_cast<int>(std::lround(width() * scale)), static_cast<int>(std::lround(height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(scale);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    const int grow = (strokeWidth_ + 1) / 2;
    const QRectF box = QRectF(rect()).adjusted(grow, grow, -grow, -grow);
    const qreal diameter = std::min(box.width(), box.height());
    const QRectF circle(box.center().x() - diameter / 2, box.center().y() - diameter / 2, diameter, diameter);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(stroke_, strokeWidth_));
    painter.drawEllipse(circle);
    painter.end();
    cache_ = compactPixels(std::move(drawn));
}

void RingCircle::paintEvent(QPaintEvent* event) {
    const qreal scale = devicePixelRatioF();
    if (cache_.isNull() || cache_.devicePixelRatio() != scale || cache_.deviceIndependentSize() != QSizeF(size()))
        renderCache(scale);
    // Pixel to pixel from the origin, cut by the paint event's clip (see LiquidRaster).
    // An 8-bit image is blended span by span, which Qt hands to its pool of threads when
    // there are many: in bands.
    QPainter painter(this);
    paintInBands(painter, event->rect(), scale, [&] { painter.drawImage(QPointF(0, 0), cache_); });
}

}  // namespace quorvane::gui
