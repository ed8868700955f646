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
    // The width of 256 lets x serve as the alpha: rising in the first row, falling in the second.
    // In the third, 37 is odd, so x * 37 modulo 256 meets each alpha once in mixed order; x = 7
    // gives 259, hence 3.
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
    // Compared pixel for pixel, so a rounding that differs from Qt's by one step in one channel
    // fails.
    EXPECT_EQ(ours, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(MainPicture, KeepsThePartThatShows) {
    struct Case {
        const char* what;
        std::vector<QPoint> opaque;
        QRect shown;
    };
    // A rectangle made from two points includes both, so (1, 2) to (8, 9) is 8 x 8. A picture in
    // which nothing shows gives its whole area, not an empty rectangle.
    for (const Case& c :
         {Case{"one pixel", {{5, 7}}, QRect(5, 7, 1, 1)},
          Case{"two corners", {{1, 2}, {8, 9}}, QRect(QPoint(1, 2), QPoint(8, 9))},
          Case{"the edges", {{0, 0}, {9, 9}}, QRect(0, 0, 10, 10)}, Case{"nothing shows", {}, QRect(0, 0, 10, 10)}}) {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Alpha 1 is the faintest pixel that is not fully transparent, so the cases also prove
        // that no higher threshold is applied.
        for (QPoint p : c.opaque) image.setPixel(p, qRgba(0, 0, 1, 1));
        EXPECT_EQ(shownPart(image), c.shown) << c.what;
    }
    QImage opaque(4, 4, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(shownPart(opaque), opaque.rect()) << "no alpha";
}

// Gives the undecoded bytes of the file, or an empty text if it cannot be opened. The length is
// passed along because picture data holds zero bytes.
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
    // The kept rectangle must be smaller than the full 750 x 750, while fullSize above still
    // reports the uncropped picture.
    EXPECT_LT(now.kept.width() * now.kept.height(), 750 * 750) << "the see-through edges are dropped";
    // Reading ahead and then taking must give the same image, kept rectangle and pieces as the
    // direct read of the same bytes.
    const PictureRead ahead = MainPicture::readAhead(fp.ports()).take(fp.ports());
    EXPECT_EQ(ahead.image, now.image);
    EXPECT_EQ(ahead.kept, now.kept);
    EXPECT_EQ(ahead.pieces.whole(), now.image);

    fp.files.files[kMainPicturePath] = "not a picture at all";
    // A failure met while reading ahead is not lost: it comes out of take as the problem text.
    EXPECT_EQ(MainPicture::readAhead(fp.ports()).take(fp.ports()).problem, "not a picture");
}

// A picture kept in pieces draws, over anything, what the whole picture draws, and keeps
// fewer bytes where see-through gaps part it.
TEST(PicturePieces, DrawWhatTheWholePictureDraws) {
    auto transparent = [](QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    };
    // The single pixel stands in column 3 and the block starts in column 140, which leaves 136
    // clear columns between them.
    QImage twoBlobs = transparent({200, 40});  // parted by a gap wider than a piece's
    twoBlobs.setPixel(3, 1, qPremultiply(qRgba(200, 10, 10, 90)));
    QImage right = rampPicture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Takes each fourth column of the ramp, so the 60 columns run through alphas from 0 to 236 in
    // the first row.
    for (int y = 0; y < right.height(); ++y)
        for (int x = 0; x < 60; ++x) twoBlobs.setPixel(140 + x, 20 + y, right.pixel(x * 4, y));
    QImage nearGap = transparent({100, 20});  // a narrow gap keeps one piece
    nearGap.setPixel(10, 5, qRgba(1, 2, 3, 255));
    nearGap.setPixel(20, 9, qRgba(4, 5, 6, 255));
    QImage shipped;
    shipped.loadFromData(QByteArray::fromStdString(shippedPicture()));
    // Cropped to its showing part first, so any bytes saved below come from gaps inside the
    // picture and not from its clear edges.
    const QImage shippedKept = premultiplied(shipped).copy(shownPart(premultiplied(shipped)));
    const struct {
        const char* what;
        QImage picture;
        bool fewerBytes;
    } cases[] = {
        {"a ramp of every alpha", rampPicture().convertToFormat(QImage::Format_ARGB32_Premultiplied), false},
        {"two blobs far apart", twoBlobs, true},
        {"two pixels near each other", nearGap, true},
        {"nothing that shows", transparent({30, 30}), true},
        {"the shipped picture", shippedKept, true},
    };
    for (const auto& c : cases) {
        const PicturePieces pieces(c.picture);
        EXPECT_EQ(pieces.size(), c.picture.size()) << c.what;
        EXPECT_EQ(pieces.whole(), c.picture) << c.what;
        // Checked in both directions: the ramp has no clear column or row to drop and must not
        // count as smaller.
        EXPECT_EQ(pieces.bytes() < c.picture.sizeInBytes(), c.fewerBytes) << c.what;
        // The canvas is 9 pixels larger each way and the picture is drawn at (4, 5), which leaves
        // a border on each side where stray drawing would show. The background changes from pixel
        // to pixel, so a piece that is blended wrongly or put elsewhere differs from it.
        QImage expected(c.picture.size() + QSize(9, 9), QImage::Format_RGB32);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) expected.setPixel(x, y, qRgb(x * 7, y * 5, x ^ y));
        // Copied before anything is painted, so both ways of drawing start from the same
        // background.
        QImage drawn = expected;
        QPainter(&expected).drawImage(QPoint(4, 5), c.picture);
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&drawn);
            pieces.draw(painter, QPoint(4, 5), drawn.rect());
        }
        EXPECT_EQ(drawn, expected) << c.what;
    }
    EXPECT_LT(PicturePieces(shippedKept).bytes(), shippedKept.sizeInBytes() / 2) << "the shipped picture";
}

}  // namespace
}  // namespace quorvane::gui
