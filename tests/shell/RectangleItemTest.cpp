// The rounded, stroked and see-through rectangles of the toolbox: painted in bands, as
// one shape, and on the GUI thread alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPaintEvent>

#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

QImage drawn(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The same shape painted in one go, as the band-less paint did.
QImage inOneGo(QSize size, QColor fill, Stroke stroke, int radius) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = stroke.width / 2.0;
    painter.setBrush(fill);
    painter.setPen(stroke.width > 0 ? QPen(stroke.color, stroke.width) : QPen(Qt::NoPen));
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
    if (radius > 0) {
        painter.drawRoundedRect(box, radius, radius);
    } else {
        painter.drawRect(box);
    }
    return image;
}

TEST(RectangleItem, PaintsInBandsWhatOneShapeWouldPaint) {
    struct Case {
        QSize size;
        QColor fill;
        Stroke stroke;
        int radius;
    };
    for (const Case& c : {Case{{520, 270}, QColor(0, 0, 0, 150), Stroke{2, QColor(20, 200, 110)}, 10},
                          Case{{300, 97}, QColor(10, 20, 30, 255), Stroke{1, Qt::white}, 0},
                          Case{{33, 400}, QColor(200, 0, 0, 40), Stroke{0, Qt::white}, 6}}) {
        QWidget parent;
        parent.resize(c.size);
        RectangleItem* item = makeRectangle(&parent, {0, 0}, c.size, c.fill, c.stroke, c.radius);
        EXPECT_EQ(drawn(*item), inOneGo(c.size, c.fill, c.stroke, c.radius))
            << c.size.width() << "x" << c.size.height();
    }
}

#ifdef __linux__
int threadsOfThisProcess() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
#endif

// Qt's raster engine hands a large blended fill to a pool of threads that stay for
// half a minute; a rectangle as large as the battery panel's frame must start none.
TEST(RectangleItem, StartsNoThreadToPaint) {
#ifndef __linux__
    GTEST_SKIP() << "threads are counted in /proc";
#else
    QWidget parent;
    parent.resize(1200, 700);
    RectangleItem* item = makeRectangle(&parent, {0, 0}, {1200, 700}, QColor(0, 0, 0, 150), Stroke{2, Qt::green}, 10);
    const int before = threadsOfThisProcess();
    drawn(*item);
    EXPECT_EQ(threadsOfThisProcess(), before);
#endif
}

}  // namespace
}  // namespace quorvane::gui
