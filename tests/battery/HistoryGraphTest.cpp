// The history graph as a user sees it, and the recording the main panel's loop does.
#include <QPushButton>

#include <memory>

#include "BatteryGuiFixture.hpp"
#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryInfo/HistoryGraphWidget.hpp"
#include "BatteryInfo/HistoryPlotView.hpp"
#include "Contents/BatteryMainContent/BatteryContent.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::testing {
namespace {

// The graph and the panel look their texts up by these keys.
const TranslationTable kTexts({{"history 6h", "6 h"},
                               {"history 24h", "24 h"},
                               {"history 7d", "7 days"},
                               {"no history yet", "No history yet"},
                               {"history charge", "Charge (%)"},
                               {"history power", "Power (W)"}});

// A range of colours is accepted, so a pixel blended a little with its background at the line's
// edge can still count.
bool isChargeColour(QColor c) { return c.green() > 120 && c.red() < 60 && c.blue() > 40 && c.blue() < 150; }
// Text is light and close to grey: red and green are both above 120, and red and blue differ by
// less than 30.
bool isTextColour(QColor c) { return c.red() > 120 && std::abs(c.red() - c.blue()) < 30 && c.green() > 120; }

// A test seeds the history file first and then calls build(), whose refresh() needs the samples in
// place. The checks work on a picture of the widget: chargeRows() finds the charge line in one
// column, and chargeColumns() counts the columns that have one.
class Graph : public ::testing::Test {
protected:
    // Samples of a constant charge every minute over [now - ago, now - until).
    void seed(std::int64_t ago, std::int64_t until, float charge) {
        // The range leaves out its end, so seed(30 h, 8 h) has its last sample just over or at a
        // minute before the mark eight hours ago.
        std::vector<HistorySample> samples;
        for (std::int64_t t = now - ago; t < now - until; t += 60)
            samples.push_back({t, charge, -12, BatteryState::Discharging});
        fp.files.files["logs/batteryHistory0.tsv"] = formatHistory(samples);
    }
    gui::HistoryGraph& build() {
        // The graph works on the fixture's history object itself: a sample given to `history`
        // later shows at the next refresh().
        graph = std::make_unique<gui::HistoryGraph>(history, kTexts);
        graph->resize(580, 586);
        graph->refresh(now);
        graph->show();
        // Qt lays out and paints from its event loop, which has to run before plotArea() or a
        // picture is used.
        QApplication::processEvents();
        return *graph;
    }
    // The rows of plot column `x` (in plot coordinates) drawn in the charge colour.
    std::vector<int> chargeRows(const QImage& image, int x) {
        // The rows are collected from top to bottom, so front() is the upper edge of the line and
        // back() the lower. The list is empty where nothing is drawn.
        const QRect area = graph->plotArea();
        std::vector<int> rows;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (isChargeColour(colourAt(image, {area.left() + x, y}))) rows.push_back(y);
        return rows;
    }
    int chargeColumns() {
        const QImage image = grab(graph.get());
        int count = 0;
        for (int x = 0; x < graph->plotArea().width(); ++x) count += chargeRows(image, x).empty() ? 0 : 1;
        return count;
    }
    // The graph goes before the history it draws from.
    void TearDown() override { graph.reset(); }

    // The order of these members matters: `now` and `history` are both initialised from `fp`, and
    // `graph` uses `history`.
    FakePlatform fp;
    const std::int64_t now = fp.clock.secondsSinceEpoch();
    BatteryHistory history{fp.files, fp.console, ""};
    std::unique_ptr<gui::HistoryGraph> graph;
};

TEST_F(Graph, SaysSoWhenThereIsNoHistory) {
    build();
    EXPECT_EQ(chargeColumns(), 0);
    const QImage image = grab(graph.get());
    const QRect area = graph->plotArea();
    // The search covers a box of 160 by 20 pixels around the plot's centre. It proves that some
    // text stands there, not which.
    int textPixels = 0;
    for (int x = area.center().x() - 80; x < area.center().x() + 80; ++x)
        for (int y = area.center().y() - 10; y < area.center().y() + 10; ++y)
            textPixels += isTextColour(colourAt(image, {x, y})) ? 1 : 0;
    EXPECT_GT(textPixels, 40) << "no text in the middle of the plot";
}

TEST_F(Graph, DrawsTheChargeAtItsHeightAcrossTheWindow) {
    seed(6 * 3600, 0, 75);
    build();
    const QRect area = graph->plotArea();
    // 75 % lies a quarter of the way down from the top.
    const int expected = area.top() + (area.height() - 1) / 4;
    const QImage image = grab(graph.get());
    // The columns near both ends are taken 10 pixels in, clear of the plot's border.
    for (int x : {10, area.width() / 2, area.width() - 10}) {
        const auto rows = chargeRows(image, x);
        ASSERT_FALSE(rows.empty()) << "column " << x;
        EXPECT_LE(std::abs(rows.front() - expected), 2) << "column " << x;
        EXPECT_LE(rows.back() - rows.front(), 3) << "a steady charge is a thin line, column " << x;
    }
    // A tenth of the columns may stay empty.
    EXPECT_GT(chargeColumns(), area.width() * 9 / 10);
}

// A first start records one sample, a later one a second: each shows as a dot.
TEST_F(Graph, OneOrTwoSamplesShowAsDots) {
    for (int count : {1, 2}) {
        std::vector<HistorySample> samples;
        // The samples lie at 60 and 30 minutes before now, well inside the six hours the graph
        // shows at first.
        for (int i = 0; i < count; ++i) samples.push_back({now - 3600 + i * 1800, 60, -12, BatteryState::Discharging});
        fp.files.files["logs/batteryHistory0.tsv"] = formatHistory(samples);
        // Each round needs a history of its own that has not yet read the file written in the
        // round before.
        BatteryHistory fresh{fp.files, fp.console, ""};
        graph = std::make_unique<gui::HistoryGraph>(fresh, kTexts);
        graph->resize(580, 586);
        graph->refresh(now);
        graph->show();
        QApplication::processEvents();
        const QImage image = grab(graph.get());
        int chargePixels = 0;
        for (int x = 0; x < graph->plotArea().width(); ++x)
            chargePixels += static_cast<int>(chargeRows(image, x).size());
        // A dot has to cover at least 12 pixels, so a single sample is more than a speck.
        EXPECT_GE(chargePixels, 12 * count) << count << " samples";
        // `graph` belongs to the fixture and would outlive `fresh`, which it draws from, so it is
        // dropped before the round ends.
        graph.reset();
    }
}

TEST_F(Graph, TheButtonsChooseHowFarBackItReaches) {
    // Nothing in the last 8 hours; a day before that.
    seed(30 * 3600, 8 * 3600, 50);
    // Samples now lie between 30 and 8 hours ago, 22 hours in all. The first window of six hours
    // reaches none of them.
    build();
    EXPECT_EQ(graph->window(), HistoryWindow::SixHours);
    EXPECT_EQ(chargeColumns(), 0);

    child<QPushButton>(graph.get(), "historyWindow24h")->click();
    QApplication::processEvents();
    EXPECT_EQ(graph->window(), HistoryWindow::Day);
    EXPECT_TRUE(child<QPushButton>(graph.get(), "historyWindow24h")->isChecked());
    // Choosing one window releases the button of the other.
    EXPECT_FALSE(child<QPushButton>(graph.get(), "historyWindow6h")->isChecked());
    const int day = chargeColumns();
    // 16 of the 24 hours hold samples.
    EXPECT_NEAR(day, graph->plotArea().width() * 16 / 24, 4);

    child<QPushButton>(graph.get(), "historyWindow7d")->click();
    QApplication::processEvents();
    // The whole seeded stretch fits into seven days, 22 of 168 hours. On a plot 504 columns wide
    // that would be 66 columns.
    EXPECT_NEAR(chargeColumns(), graph->plotArea().width() * 22 / (7 * 24), 3);
}

TEST_F(Graph, DrawsAgainOnlyWhenASampleArrivesOrTheWindowMovesAColumn) {
    build();
    // build() has drawn already, so the test compares the growth of this counter, not its value.
    const int first = graph->renders();
    for (int second = 1; second <= 20; ++second) graph->refresh(now + second);
    // Six hours on this width: at least 45 s a column, so at most one move in 20 s.
    EXPECT_LE(graph->renders() - first, 1);

    const int before = graph->renders();
    history.observe(batteries({batteryPack(BatteryState::Discharging)}), now + 21);
    graph->refresh(now + 21);
    EXPECT_EQ(graph->renders(), before + 1);
    // The same time with no new sample must not draw again.
    graph->refresh(now + 21);
    EXPECT_EQ(graph->renders(), before + 1);
    QApplication::processEvents();
    EXPECT_GT(chargeColumns(), 0);
}

// Labels a line apart at least, both ends always shown: a range of a hair below 0 and a
// kilowatt above would otherwise print "0 W" over "-0.01 W".
TEST(PowerAxis, LabelsNeverOverlap) {
    const QRect area(52, 46, 600, 200);
    constexpr double kLine = 16;
    struct Case {
        ValueRange range;
        std::vector<double> shown;
    } const cases[] = {
        {{-10, 10}, {10, -10, 0}},      {{0, 20}, {20, 0, 10}}, {{-0.01, 1000}, {1000, -0.01}},
        {{-1000, 0.01}, {0.01, -1000}}, {{-1, 50}, {50, -1}},   {{-5, 50}, {50, -5, 0}},
    };
    // The high end comes first, then the low end, then a middle label if it has room. From -5 to
    // 50 the zero lies about 18 pixels above the bottom and is shown; from -1 to 50 it lies about
    // 4 above and is dropped. When zero is itself an end, as in 0 to 20, the middle value 10 is
    // used.
    for (const Case& c : cases) {
        const auto labels = gui::powerAxisLabels(area, c.range, kLine);
        std::vector<double> values;
        for (const gui::AxisLabel& label : labels) values.push_back(label.value);
        EXPECT_EQ(values, c.shown) << c.range.low << " to " << c.range.high;
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_GE(std::abs(labels[i].y - labels[j].y), kLine) << c.range.low << " to " << c.range.high;
    }
}

TEST(HistoryRecording, RecordsFromTheMainPanelsReadsWithoutAWritePerTick) {
    FakePlatform fp;
    BatteryHistory history(fp.files, fp.console, "");
    fp.battery.set(batteries({batteryPack(BatteryState::Discharging)}));
    std::stop_source stop;
    std::unique_ptr<QWidget> panel(gui::BatteryContent(fp.ports(), stop.get_token(), kTexts, &history));
    // The first wait is for a recorded sample, the second for further reads, so that the count of
    // appends below says something about repeated ticks.
    ASSERT_TRUE(waitUntil([&] { return history.version() >= 1; }));
    ASSERT_TRUE(waitUntil([&] { return fp.battery.calls() >= 3; }, 4000));
    // The panel goes while `history` and `fp`, which it uses, still exist, and before the file is
    // looked at.
    panel.reset();
    // The clock stands still: several ticks, one sample.
    const auto lines = parseHistory(fp.files.files["logs/batteryHistory0.tsv"], fp.clock.secondsSinceEpoch());
    ASSERT_EQ(lines.samples.size(), 1u);
    // Discharging power is recorded with a minus sign.
    EXPECT_EQ(lines.samples[0], (HistorySample{fp.clock.secondsSinceEpoch(), 75, -6, BatteryState::Discharging}));
    EXPECT_EQ(fp.files.appends, 1);
}

}  // namespace
}  // namespace quorvane::testing
