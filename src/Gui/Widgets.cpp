#include "Gui/Widgets.hpp"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace quorvane::gui {
namespace {

// Device rows per fill call: each row of an antialiased edge is a few spans.
constexpr int kRowsPerBlendedFill = 16;

}  // namespace

RectangleItem::RectangleItem(QWidget* parent, QColor fill, Stroke stroke, int cornerRadius)
    : QWidget(parent), fill_(fill), stroke_(stroke), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A plain opaque block: Qt then leaves out whatever lies below it.
    setAttribute(Qt::WA_OpaquePaintEvent, isPlainOpaqueBlock());
}

bool RectangleItem::isPlainOpaqueBlock() const {
    return cornerRadius_ <= 0 && stroke_.width <= 0 && fill_.alpha() == 255;
}

void RectangleItem::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (isPlainOpaqueBlock()) {
        // Only what was exposed, without antialiasing: the gauge's band crosses the
        // screen's backdrop eight times a second.
        painter.fillRect(event->rect(), fill_);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0 || stroke_.width > 0);
    const qreal inset = stroke_.width / 2.0;
    QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(fill_);
    if (stroke_.width > 0) {
        painter.setPen(QPen(stroke_.color, stroke_.width));
    } else {
        painter.setPen(Qt::NoPen);
    }
    paintInBands(painter, event->rect(), devicePixelRatioF(), [&] {
        if (cornerRadius_ > 0) {
            painter.drawRoundedRect(box, cornerRadius_, cornerRadius_);
        } else {
            painter.drawRect(box);
        }
    });
}

void paintInBands(QPainter& painter, const QRect& exposed, qreal scale, const std::function<void()>& draw) {
    const int bandRows = std::max(1, static_cast<int>(kRowsPerBlendedFill / scale));
    for (int top = exposed.top(); top <= exposed.bottom(); top += bandRows) {
        painter.setClipRect(QRect(exposed.left(), top, exposed.width(), bandRows));
        draw();
    }
}

QWidget* makeFreeContainer(QWidget* parent, QPoint position, QSize size) {
    auto* container = new QWidget(parent);
    container->move(position);
    if (!size.isEmpty()) container->resize(size);
    return container;
}

RectangleItem* makeRectangle(QWidget* parent, QPoint position, QSize size, QColor fill, Stroke stroke,
                             int cornerRadius) {
    auto* item = new RectangleItem(parent, fill, stroke, cornerRadius);
    item->setGeometry(QRect(position, size));
    return item;
}

QLabel* makeText(QWidget* parent, const QString& text, QColor color, int size, bool bold, QPoint position) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->move(position);
    setText(label, text);
    return label;
}

void setText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
    label->update();
}

void setFittedText(QLabel* label, const QString& text, int size, int maxWidth) {
    if (label == nullptr) return;
    constexpr int kSmallestSize = 11;
    QFont font = label->font();
    for (int fitted = size; fitted >= kSmallestSize; --fitted) {
        font.setPixelSize(fitted);
        if (QFontMetrics(font).horizontalAdvance(text) <= maxWidth) break;
    }
    if (font != label->font()) label->setFont(font);
    setTextIfChanged(label, text);
    label->adjustSize();
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label != nullptr && label->text() != text) setText(label, text);
}

}  // namespace quorvane::gui
