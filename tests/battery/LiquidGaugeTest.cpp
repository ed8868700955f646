#include <QDir>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include "BatteryGuiFixture.hpp"
#include "Contents/EnergyBallMainContent/EnergyBallContent.hpp"
#include "Gui/Widgets.hpp"
#include "LiquidBattery/LiquidBatteryView.hpp"
#include "support/MainScreenFixture.hpp"

namespace quorvane::testing {
namespace {

constexpr QPoint kOpeningCentre{355, 355};
const QColor kLiquid(20, 200, 110);
const QColor kAir(34, 39, 47);
const QColor kBackground(11, 16, 24);

BatteryReading charged(double percent) {
    return BatteryReading{BatteryState::Discharging, percent * 400, 40000, 50000, 6000, 12, 12};
}

class LiquidGauge : public MainScreenFixture {
protected:
    QWidget* raster() { return child(window.get(), "customCanvas"); }
    // Waits for the raster to reach `top` inside the gauge container.
    bool waitForTop(int top) {
        return waitUntil([&] { return raster() != nullptr && raster()->pos() == QPoint(255, top); }, 2000);
    }
    // The window as shown, read at main-screen coordinates.
    QColor seen(const QImage& image, QPoint onMainScreen) {
        return colourAt(image, onMainScreen + positionIn(mainScreen, window.get()));
    }
};

TEST_F(LiquidGauge, RasterSitsAtTheChargeLevel) {
    const std::pair<double, int> cases[] = {{0, 160}, {50, 58}, {100, -45}};
    for (const auto& [percent, top] : cases) {
        fp.battery.set(batteries({charged(percent)}));
        build({});
        EXPECT_TRUE(waitForTop(top)) << percent << "% gave " << raster()->y();
        EXPECT_EQ(raster()->size(), QSize(202, 575));
        TearDown();
    }
}

TEST_F(LiquidGauge, DesktopStaysAtHalfAndTheWaveMoves) {
    build({});
    ASSERT_TRUE(waitForTop(58));
    const QImage before = grab(window.get());
    // Near the surface's mid-line (58 + 287.5 = 345.5) some column changes with the ticks.
    const auto moved = [&] {
        const QImage after = grab(window.get());
        for (int x = 260; x < 450; ++x)
            for (int y = 336; y < 356; ++y)
                if (seen(before, {x, y}) != seen(after, {x, y})) return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(moved, 5000));
}

TEST_F(LiquidGauge, LastBatteryDecidesTheLevel) {
    fp.battery.set(batteries({charged(0), charged(100)}));
    build({});
    EXPECT_TRUE(waitForTop(-45));
}

TEST_F(LiquidGauge, FullChargeFillsTheOpening) {
    fp.battery.set(batteries({charged(100)}));
    build({});
    ASSERT_TRUE(waitForTop(-45));
    QApplication::processEvents();
    const QImage image = grab(window.get());
    // The raster spans x 255 to 456; the opening's radius is 102.5.
    for (int dy = -95; dy <= 95; dy += 19)
        for (int dx = -95; dx <= 95; dx += 19) {
            if (dx * dx + dy * dy > 95 * 95) continue;
            const QPoint p = kOpeningCentre + QPoint(dx, dy);
            EXPECT_EQ(seen(image, p), kLiquid) << p.x() << "," << p.y();
        }
    // The ring hides the raster outside the opening.
    EXPECT_EQ(seen(image, {355, 240}), kBackground);
    EXPECT_EQ(seen(image, {355, 470}), kBackground);
    EXPECT_EQ(seen(image, {250, 355}), kBackground);
}

TEST_F(LiquidGauge, AirAboveTheSurfaceLightensTheBackground) {
    fp.battery.set(batteries({charged(50)}));
    build({});
    ASSERT_TRUE(waitForTop(58));
    QApplication::processEvents();
    const QImage image = grab(window.get());
    // Mid-line at 345.5, crests from 335.5 to 355.5.
    EXPECT_EQ(seen(image, {355, 280}), kAir);
    EXPECT_EQ(seen(image, {300, 320}), kAir);
    EXPECT_EQ(seen(image, {355, 380}), kLiquid);
    EXPECT_EQ(seen(image, {400, 420}), kLiquid);
}

TEST(LiquidGaugeAlone, ALaptopListingNoBatteryLeavesTheRasterAtTheOrigin) {
    FakePlatform fp;
    const ScriptedBatteryReader reader(batteries({charged(50)}), batteries({}));
    std::unique_ptr<QWidget> gauge(gui::LiquidBattery_function(withReader(fp, reader), {}));
    ASSERT_TRUE(waitUntil([&] { return reader.calls() >= 4; }));
    QApplication::processEvents();
    EXPECT_EQ(child(gauge.get(), "customCanvas")->pos(), QPoint(0, 0));
}

// Only the wave's band is kept; the rows above and below it are filled as they are drawn.
TEST(LiquidGaugeAlone, DrawsTheWavesRuleInEveryPixel) {
    FakePlatform fp;
    std::unique_ptr<QWidget> gauge(gui::LiquidBattery_function(fp.ports(), {}));
    QWidget* raster = child(gauge.get(), "customCanvas");
    ASSERT_EQ(raster->size(), QSize(202, 575));
    EXPECT_TRUE(drawsTheWaveRule(*raster, kAir.rgb()));
}

TEST(RingFrame, PlacesFourRectanglesAndTheRing) {
    std::unique_ptr<QWidget> frame(gui::EnergyBallContent(gui::backgroundColor()));
    const std::pair<const char*, QRect> rectangles[] = {
        {"top_rect", {-155, -5, 485, 245}},
        {"bottom_rect", {85, 470, 245, 260}},
        {"left_rect", {-187, 180, 275, 520}},
        {"right_rect", {330, 180, 100, 520}},
    };
    QStringList order;
    for (QObject* o : frame->children()) order << o->objectName();
    EXPECT_EQ(order, QStringList({"top_rect", "bottom_rect", "left_rect", "right_rect", "energy_circle"}));
    for (const auto& [name, geometry] : rectangles) EXPECT_EQ(child(frame.get(), name)->geometry(), geometry) << name;
    // The circle's box (60, 210, 290 x 290) grows by half the 85-unit stroke on every side.
    EXPECT_EQ(child(frame.get(), "energy_circle")->geometry(), QRect(17, 167, 376, 376));
}

// The ring is kept in 8 bits a pixel; over any backdrop it must draw what the stroke drawn
// into a full-colour pixmap drew.
TEST(RingFrame, DrawsWhatAFullColourRingDraws) {
    std::unique_ptr<QWidget> frame(gui::EnergyBallContent(kBackground));
    QWidget* ring = child(frame.get(), "energy_circle");
    QImage backdrop(ring->size(), QImage::Format_RGB32);
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x) backdrop.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));

    QPixmap fullColour(ring->size());
    fullColour.fill(Qt::transparent);
    {
        QPainter painter(&fullColour);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kBackground, 85));
        painter.drawEllipse(QRectF(43, 43, 290, 290));
    }
    QImage expected = backdrop;
    QPainter(&expected).drawPixmap(0, 0, fullColour);

    QImage drawn = backdrop;
    ring->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(drawn, expected);
}

// An 8-bit image is blended span by span, and Qt's raster engine hands many spans to a
// pool of threads that stay for half a minute: drawing the ring must start none.
TEST(RingFrame, StartsNoThreadToPaint) {
#ifndef __linux__
    GTEST_SKIP() << "threads are counted in /proc";
#else
    std::unique_ptr<QWidget> frame(gui::EnergyBallContent(kBackground));
    QWidget* ring = child(frame.get(), "energy_circle");
    auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const auto before = threads();
    QImage drawn(ring->size(), QImage::Format_RGB32);
    drawn.fill(kBackground);
    ring->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(threads(), before);
#endif
}

}  // namespace
}  // namespace quorvane::testing
