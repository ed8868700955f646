// Pictures kept in fewer bytes draw exactly the pixels the full-colour ones would.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPen>
#include <QRandomGenerator>

#include "Gui/CompactImage.hpp"

namespace quorvane::gui {
namespace {

// A fixed noise of opaque colours, so every blend of a see-through pixel shows.
QImage noise(QSize size, qreal scale) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(38);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = 0xFF000000u | random.generate();
    }
    image.setDevicePixelRatio(scale);
    return image;
}

QImage drawnOverNoise(const QImage& picture) {
    QImage target = noise(picture.size() + QSize(7, 7), picture.devicePixelRatio());
    QPainter painter(&target);
    painter.drawImage(QPointF(2, 3), picture);
    return target;
}

QImage premultipliedImage(QSize size, qreal scale) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

// An antialiased thick ring in one colour, as the gauge's mask is drawn.
QImage ring(qreal scale) {
    QImage image = premultipliedImage(QSize(120, 120) * scale, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(11, 16, 24), 30));
    painter.drawEllipse(QRectF(15, 15, 90, 90));
    return image;
}

// `count` different opaque colours.
QImage colours(int count) {
    QImage image = premultipliedImage({count, 1}, 1);
    for (int x = 0; x < count; ++x) image.setPixel(x, 0, qRgb(x % 256, x / 256, 7));
    return image;
}

TEST(CompactImage, DrawsTheSamePixelsInFewerBytesWhereItCan) {
    QImage notPremultiplied = premultipliedImage({2, 2}, 1);
    notPremultiplied.setPixel(0, 0, 0x10FF0000u);  // red above its alpha: no straight colour gives it back
    const struct {
        const char* what;
        QImage image;
        bool indexed;
    } cases[] = {
        {"a ring", ring(1), true},
        {"a ring at a scale of 1.25", ring(1.25), true},
        {"256 colours", colours(256), true},
        {"257 colours", colours(257), false},
        {"a word that is not premultiplied", notPremultiplied, false},
    };
    for (const auto& c : cases) {
        const QImage compact = compactPixels(c.image);
        EXPECT_EQ(compact.format() == QImage::Format_Indexed8, c.indexed) << c.what;
        EXPECT_EQ(compact.devicePixelRatio(), c.image.devicePixelRatio()) << c.what;
        EXPECT_EQ(drawnOverNoise(compact), drawnOverNoise(c.image)) << c.what;
    }
}

}  // namespace
}  // namespace quorvane::gui
