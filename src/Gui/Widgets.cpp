#include "Gui/Widgets.hpp"

#include <QPainter>
#include <QPen>

namespace quorvane::gui {

RectangleItem::RectangleItem(QWidget* parent, QColor fill, Stroke stroke, int cornerRadius)
    : QWidget(parent), fill_(fill), stroke_(stroke), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RectangleItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0 || stroke_.width > 0);
    const qreal inset = stroke_.width / 2.0;
    QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(fill_);
    if (stroke_.width > 0) {
        painter.setPen(QPen(stroke_.color, stroke_.width));
    } else {
        painter.setPen(Qt::NoPen);
    }
    if (cornerRadius_ > 0) {
        painter.drawRoundedRect(box, cornerRadius_, cornerRadius_);
    } else {
        painter.drawRect(box);
    }
}

CircleItem::CircleItem(QWidget* parent, QColor fill, Stroke stroke)
    : QWidget(parent), fill_(fill), stroke_(stroke) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CircleItem::placeCircle(QPoint position, QSize box) {
    const int grow = (stroke_.width + 1) / 2;
    setGeometry(position.x() - grow, position.y() - grow, box.width() + 2 * grow, box.height() + 2 * grow);
}

void CircleItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int grow = (stroke_.width + 1) / 2;
    QRectF box = QRectF(rect()).adjusted(grow, grow, -grow, -grow);
    const qreal diameter = std::min(box.width(), box.height());
    QRectF circle(box.center().x() - diameter / 2, box.center().y() - diameter / 2, diameter, diameter);
    painter.setBrush(fill_);
    painter.setPen(stroke_.width > 0 ? QPen(stroke_.color, stroke_.width) : QPen(Qt::NoPen));
    painter.drawEllipse(circle);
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

}  // namespace quorvane::gui
