// A tick's band written straight into the backing store must show what a repaint of the
// whole stack shows, and must give way to a repaint whenever something else was drawn
// over the band since its looks were taken.
#include <QPainter>
#include <QPaintEvent>
#include <QWindow>

#include <atomic>
#include <memory>

#include "BatteryGuiFixture.hpp"
#include "Contents/EnergyBallMainContent/EnergyBallContent.hpp"
#include "Gui/Widgets.hpp"
#include "LiquidBattery/LiquidRasterWidget.hpp"

namespace quorvane::testing {
namespace {

// A translucent layer over the raster, antialiased, like the picture over the main screen.
class Shade : public QWidget {
public:
    explicit Shade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setColour(QColor colour) {
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawEllipse(QRectF(rect()).adjusted(10.5, 3.25, -20, -7.5));
    }

private:
    QColor colour_{200, 60, 40, 90};
};

// Counts the paint events the raster gets: a band written directly gets none.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class DirectBandTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(700, 700);
        gui::makeRectangle(window.get(), {0, 0}, {700, 700}, gui::backgroundColor());
        auto* gauge = gui::makeFreeContainer(window.get(), {0, 0}, {700, 700});
        raster = new gui::LiquidRaster(gauge, phase, gui::backgroundColor());
        raster->setGeometry(255, 33, 202, 575);
        QWidget* ring = gui::EnergyBallContent(gui::backgroundColor());
        ring->setParent(window.get());
        ring->setGeometry(150, 0, 550, 700);
        shade = new Shade(window.get());
        shade->setGeometry(240, 290, 240, 60);
        raster->installEventFilter(&counter);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        QApplication::processEvents();
    }

    // Advances the wave as the loop does and refreshes; true when no widget was painted.
    bool tick() {
        phase->store(phase->load() + 0.7);
        const int before = counter.paints;
        raster->refresh();
        return counter.paints == before;
    }
    // What the window's backing store holds, against the window drawn afresh now.
    void expectShownAsDrawn(const char* when) {
        const QImage held = shownOnScreen(window.get());
        const QImage drawn = grab(window.get());
        ASSERT_EQ(held.size(), drawn.size()) << when;
        int wrong = 0;
        for (int y = 0; y < held.height(); ++y)
            for (int x = 0; x < held.width(); ++x) wrong += held.pixel(x, y) != drawn.pixel(x, y);
        EXPECT_EQ(wrong, 0) << when;
    }

    std::shared_ptr<std::atomic<double>> phase = std::make_shared<std::atomic<double>>(0.0);
    std::unique_ptr<QWidget> window;
    gui::LiquidRaster* raster = nullptr;
    Shade* shade = nullptr;
    PaintCounter counter;
};

TEST_F(DirectBandTest, TicksAfterTheFirstWriteTheSamePixelsAsARepaint) {
    EXPECT_FALSE(tick());  // the first draws as usual and takes the looks
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(tick()) << "tick " << i;
        // Reading the whole window back draws it afresh, so each check is followed by a
        // tick that repaints and takes the looks again.
        expectShownAsDrawn("after a direct tick");
        EXPECT_FALSE(tick());
    }
}

// Each direct tick rewrites only the pixels whose kind changed since the one before, so
// an error would add up over ticks in a row.
TEST_F(DirectBandTest, DirectTicksInARowShowWhatARepaintShows) {
    EXPECT_FALSE(tick());
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(tick()) << "tick " << i;
    expectShownAsDrawn("after twelve direct ticks");
}

TEST_F(DirectBandTest, SomethingDrawnOverTheBandSendsTheNextTickThroughARepaint) {
    tick();
    ASSERT_TRUE(tick());
    // A translucent layer over the band changes: the looks taken before hold its old
    // colour.
    PaintCounter shadePaints;
    shade->installEventFilter(&shadePaints);
    shade->setColour(QColor(40, 90, 220, 140));
    ASSERT_TRUE(waitUntil([&] { return shadePaints.paints > 0; }));
    EXPECT_FALSE(tick());
    expectShownAsDrawn("after the layer changed");

    // An opaque block shown over part of the band, as the notice line is.
    tick();
    ASSERT_TRUE(tick());
    auto* block = gui::makeRectangle(window.get(), {300, 300}, {80, 30}, QColor(90, 70, 20));
    PaintCounter blockPaints;
    block->installEventFilter(&blockPaints);
    block->show();
    ASSERT_TRUE(waitUntil([&] { return blockPaints.paints > 0; }));
    EXPECT_FALSE(tick());
    expectShownAsDrawn("after a block was shown over the band");

    // The raster moves to another level.
    tick();
    ASSERT_TRUE(tick());
    raster->move(255, 80);
    EXPECT_FALSE(tick());
    expectShownAsDrawn("after the raster moved");
}

}  // namespace
}  // namespace quorvane::testing
