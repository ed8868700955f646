// The gauge on a display scaled by 1.25: after the loop's
// partial repaints, the ring still hides everything of the raster outside its opening.
// What is checked is the window's backing store, which keeps every partial repaint, not a
// fresh rendering of the whole window.

#include <QFile>

#include <cmath>

#include "BatteryGuiFixture.hpp"
#include "support/MainScreenFixture.hpp"
#include "Gui/PiecedPicture.hpp"
#include "MainPicture.hpp"

namespace quorvane::testing {
namespace {

// Set before main() builds the QApplication, which reads it once.
const bool kScaled = qputenv("QT_SCALE_FACTOR", "1.25");

const QColor kBackground(11, 16, 24);
constexpr QPointF kOpeningCentre{355, 355};

class ScaledGauge : public MainScreenFixture {
protected:
    // Device pixels under the ring's stroke, near the rows the wave's band repaints, that
    // are not background: each is raster showing through.
    int pixelsThroughTheRing(const QImage& image, double surfaceY) {
        const double scale = window->devicePixelRatio();
        const QPoint origin = positionIn(mainScreen, window.get());
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QPointF onScreen = QPointF((x + 0.5) / scale, (y + 0.5) / scale) - QPointF(origin);
                if (std::abs(onScreen.y() - surfaceY) > 20 || onScreen.x() < 255 || onScreen.x() > 457) continue;
                const QPointF d = onScreen - kOpeningCentre;
                const double r = std::hypot(d.x(), d.y());
                // The opening's radius is 102.5; its antialiased edge is left out.
                if (r < 105 || r > 180) continue;
                if (QColor(image.pixel(x, y)) != kBackground) ++wrong;
            }
        return wrong;
    }
};

TEST_F(ScaledGauge, TheRingHidesTheRasterAfterEveryTick) {
    // Levels whose band crosses the ring's stroke at the sides of the opening and below it.
    const std::pair<double, double> cases[] = {{75, 293.75}, {30, 386}, {2, 443.4}};
    for (const auto& [percent, surfaceY] : cases) {
        fp.battery.set(
            batteries({BatteryReading{BatteryState::Discharging, percent * 400, 40000, 50000, 6000, 12, 12}}));
        build({});
        ASSERT_TRUE(kScaled);
        ASSERT_DOUBLE_EQ(window->devicePixelRatio(), 1.25);
        const int ticks = fp.battery.calls();
        ASSERT_TRUE(waitUntil([&] { return fp.battery.calls() >= ticks + 5; }, 5000));
        QApplication::processEvents();
        EXPECT_EQ(pixelsThroughTheRing(shownOnScreen(window.get()), surfaceY), 0) << percent << " %";
        TearDown();
    }
}

// The raster's band is drawn in device pixels between two filled blocks: at 1.25 each
// device row must still be the rule's.
TEST_F(ScaledGauge, TheRasterDrawsTheWavesRuleInEveryDevicePixel) {
    build({});
    QWidget* raster = child(window.get(), "customCanvas");
    ASSERT_NE(raster, nullptr);
    ASSERT_DOUBLE_EQ(raster->devicePixelRatioF(), 1.25);
    EXPECT_TRUE(drawsTheWaveRule(*raster, shownOver(kBackground.rgb()).air));
}

// Scaled by 1.25, the picture kept in pieces is drawn as a label holding it whole draws it.
TEST_F(ScaledGauge, ThePictureInPiecesDrawsAsTheWholeOneScaled) {
    QFile file(QUORVANE_SOURCE_DIR "/assets/Dragon.png");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    fp.files.files[gui::kMainPicturePath] = file.readAll().toStdString();
    build({});
    auto* dragon = child<gui::PiecedPicture>(window.get(), "dragon");
    ASSERT_TRUE(dragon->showsPicture());
    const gui::PictureRead read = gui::readPicture(fp.ports(), gui::kMainPicturePath);
    QLabel whole;
    whole.resize(dragon->size());
    whole.setContentsMargins(dragon->contentsMargins());
    whole.setScaledContents(true);
    whole.setAttribute(Qt::WA_TranslucentBackground);
    whole.setPixmap(QPixmap::fromImage(read.image));
    auto drawn = [](QWidget& label) {
        QImage image(label.size() * 1.25, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(1.25);
        image.fill(Qt::transparent);
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    EXPECT_EQ(drawn(*dragon), drawn(whole));
}

}  // namespace
}  // namespace quorvane::testing
