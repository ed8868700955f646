#pragma once
// The drawing objects every screen is made of: rectangles, circles and texts with
// absolute positions inside free containers (no layout), as the screens are specified.
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

namespace quorvane::gui {

inline QColor rgba(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

// The window background of the main screen and of every page.
inline QColor backgroundColor() { return rgba(11, 16, 24, 255); }

inline QString qs(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A button or check box caption shown as written: Qt takes a lone '&' for the marker
// of a keyboard shortcut and hides it.
inline QString literalCaption(const std::string& utf8) { return qs(utf8).replace('&', QStringLiteral("&&")); }

struct Stroke {
    int width = 0;
    QColor color = Qt::transparent;
};

// A filled rectangle with optional rounded corners and an outline drawn inside its box.
class RectangleItem : public QWidget {
public:
    RectangleItem(QWidget* parent, QColor fill, Stroke stroke = {}, int cornerRadius = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isPlainOpaqueBlock() const;

    QColor fill_;
    Stroke stroke_;
    int cornerRadius_;
};

// Calls `draw` once per band a few device rows high of `exposed` (in the painter's units,
// at `scale` device pixels to the unit), clipped to it. Qt's raster engine hands a blended
// fill or picture of more than about a hundred spans to a pool of threads, which then idle
// on in the process; the bands tile `exposed`, so the pixels are those of one draw.
void paintInBands(QPainter& painter, const QRect& exposed, qreal scale, const std::function<void()>& draw);

// A container without layout: children keep the positions and sizes they are given.
QWidget* makeFreeContainer(QWidget* parent, QPoint position = {}, QSize size = {});

RectangleItem* makeRectangle(QWidget* parent, QPoint position, QSize size, QColor fill, Stroke stroke = {},
                             int cornerRadius = 0);

// A one-line text sized to its content; `size` is the text height in pixels.
QLabel* makeText(QWidget* parent, const QString& text, QColor color, int size, bool bold, QPoint position);

// Sets a text object's content and resizes it to fit.
void setText(QLabel* label, const QString& text);
// Sets the text at `size` pixels, or at the largest smaller size (down to a floor that
// stays legible) at which it is at most `maxWidth` wide: a translation longer than the
// room it has shrinks, the others keep their size. Does nothing without a label.
void setFittedText(QLabel* label, const QString& text, int size, int maxWidth);
// Sets the text only when it differs: each set repaints the label and what lies under it.
// Does nothing without a label.
void setTextIfChanged(QLabel* label, const QString& text);

}  // namespace quorvane::gui
