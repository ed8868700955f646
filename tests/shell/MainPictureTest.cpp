// The main screen's picture: decoded ready to draw, only its showing part kept, drawn
// where the whole picture would be.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPainter>

#include "MainPicture.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane::gui {
namespace {

// A picture with every alpha from 0 to 255 and colours that premultiply unevenly.
QImage rampPicture() {
    QImage image(256, 3, QImage::Format_ARGB32);
    for (int x = 0; x < 256; ++x) {
        image.setPixel(x, 0, qRgba(255, 128, 7, x));
        image.setPixel(x, 1, qRgba(x, 255 - x, 99, 255 - x));
        image.setPixel(x, 2, qRgba(1, 254, 200, (x * 37) % 256));
    }
    return image;
}

TEST(MainPicture, PremultipliesAsQtDoes) {
    const QImage picture = rampPicture();
    const QImage ours = premultiplied(picture);
    EXPECT_EQ(ours.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(ours, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(MainPicture, KeepsThePartThatShows) {
    struct Case {
        const char* what;
        std::vector<QPoint> opaque;
        QRect shown;
    };
    for (const Case& c :
         {Case{"one pixel", {{5, 7}}, QRect(5, 7, 1, 1)},
          Case{"two corners", {{1, 2}, {8, 9}}, QRect(QPoint(1, 2), QPoint(8, 9))},
          Case{"the edges", {{0, 0}, {9, 9}}, QRect(0, 0, 10, 10)}, Case{"nothing shows", {}, QRect(0, 0, 10, 10)}}) {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (QPoint p : c.opaque) image.setPixel(p, qRgba(0, 0, 1, 1));
        EXPECT_EQ(shownPart(image), c.shown) << c.what;
    }
    QImage opaque(4, 4, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(shownPart(opaque), opaque.rect()) << "no alpha";
}

std::string shippedPicture() {
    QFile file(QUORVANE_SOURCE_DIR "/assets/Dragon.png");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST(MainPicture, ReadAheadGivesWhatAReadGives) {
    testing::FakePlatform fp;
    fp.files.files[kMainPicturePath] = shippedPicture();
    const PictureRead now = readPicture(fp.ports(), kMainPicturePath);
    ASSERT_FALSE(now.image.isNull()) << now.problem;
    EXPECT_EQ(now.fullSize, QSize(750, 750));
    EXPECT_LT(now.kept.width() * now.kept.height(), 750 * 750) << "the see-through edges are dropped";
    const PictureRead ahead = MainPicture::readAhead(fp.ports()).take(fp.ports());
    EXPECT_EQ(ahead.image, now.image);
    EXPECT_EQ(ahead.kept, now.kept);

    fp.files.files[kMainPicturePath] = "not a picture at all";
    EXPECT_EQ(MainPicture::readAhead(fp.ports()).take(fp.ports()).problem, "not a picture");
}

}  // namespace
}  // namespace quorvane::gui
