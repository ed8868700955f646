// The per-column envelope the graph draws, and its axes.
#include <gtest/gtest.h>

#include "BatteryHistory/HistoryEnvelope.hpp"

namespace quorvane {
namespace {

// A column lists its index, then the first, last, lowest and highest value, then whether the line
// joins it to the column before: 50, 10, 90, 60 becomes 50, 60, 10, 90.
struct EnvelopeCase {
    const char* name;
    std::vector<HistoryPoint> points;
    std::vector<EnvelopeColumn> columns;
};

// A window of 1000 s on 10 columns: 100 s a column.
TEST(HistoryEnvelope, KeepsFirstLastLowestAndHighestOfEachColumn) {
    // A point at 1250 falls in column (1250 - 1000) / 100 = 2. The window includes its start and
    // excludes its end, so 1000 is kept and 2000 is not.
    const EnvelopeCase cases[] = {
        {"nothing", {}, {}},
        {"one point", {{1250, 40}}, {{2, 40, 40, 40, 40, false}}},
        {"several points in a column", {{1200, 50}, {1220, 10}, {1240, 90}, {1299, 60}}, {{2, 50, 60, 10, 90, false}}},
        {"neighbouring columns join",
         {{1050, 10}, {1150, 20}, {1290, 30}},
         {{0, 10, 10, 10, 10, false}, {1, 20, 20, 20, 20, true}, {2, 30, 30, 30, 30, true}}},
        {"points outside the window are left out",
         {{900, 1}, {999, 2}, {1000, 3}, {1999, 4}, {2000, 5}},
         {{0, 3, 3, 3, 3, false}, {9, 4, 4, 4, 4, true}}},
    };
    for (const EnvelopeCase& c : cases) EXPECT_EQ(columnEnvelope(c.points, 1000, 2000, 10), c.columns) << c.name;
}

TEST(HistoryEnvelope, BreaksTheLineWherePointsAreFarApart) {
    // A day on 24 columns: an hour a column.
    const std::vector<HistoryPoint> points = {{0, 50}, {600, 51}, {1800, 52}, {3000, 53}, {3000 + 1201, 54}};
    // The first four points share column 0 and the last, at 4201, is in column 1. The columns
    // touch, yet 1201 s between the points breaks the line: the time between points decides, not
    // the distance between columns.
    const auto columns = columnEnvelope(points, 0, 24 * 3600, 24);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_FALSE(columns[1].joinsPrevious);
    // Twenty minutes apart still joins, across empty columns too.
    const auto joined = columnEnvelope({{0, 50}, {1200, 51}}, 0, 2400, 24);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[1].x, 12);
    EXPECT_TRUE(joined[1].joinsPrevious);
}

TEST(HistoryEnvelope, ThirtyDaysOfMinutesGiveAtMostOneColumnPerPixel) {
    std::vector<HistoryPoint> points;
    // Values alternate between 0 and 100 each minute. A column of the week covers about 1315 s, so
    // it holds some 21 points and both extremes, and no column is left empty.
    for (std::int64_t t = 0; t < 30 * 24 * 3600; t += 60) points.push_back({t, (t / 60) % 2 == 0 ? 0.0f : 100.0f});
    const std::int64_t from = 23 * 24 * 3600, to = 30 * 24 * 3600;
    const auto columns = columnEnvelope(points, from, to, 460);
    ASSERT_EQ(columns.size(), 460u);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].x, static_cast<int>(i));
        EXPECT_EQ(columns[i].joinsPrevious, i > 0);
    }
    EXPECT_EQ(columns[0].low, 0);
    EXPECT_EQ(columns[0].high, 100);
}

TEST(HistoryAxes, RoundPowerOutToFriendlyNumbers) {
    // Values go up to the next 1, 2 or 5 times a power of ten, and one already there stays: 50
    // gives 50, 51 gives 100.
    const std::pair<double, double> ceilings[] = {{0.3, 0.5}, {1, 1},   {1.2, 2}, {3, 5},    {7, 10},
                                                  {12, 20},   {45, 50}, {50, 50}, {51, 100}, {130, 200}};
    for (const auto& [value, expected] : ceilings) EXPECT_DOUBLE_EQ(niceCeiling(value), expected) << value;

    // Zero is part of each range, and the two sides are rounded separately: -12 gives -20 and 30
    // gives 50. With no power to show, the range is 0 to 10, so the axis never has zero height.
    const auto column = [](float low, float high) { return EnvelopeColumn{0, low, high, low, high, false}; };
    EXPECT_EQ(powerRange({}), (ValueRange{0, 10}));
    EXPECT_EQ(powerRange({column(0, 0)}), (ValueRange{0, 10}));
    EXPECT_EQ(powerRange({column(-12, -3)}), (ValueRange{-20, 0}));
    EXPECT_EQ(powerRange({column(4, 45)}), (ValueRange{0, 50}));
    EXPECT_EQ(powerRange({column(-12, -3), column(10, 30)}), (ValueRange{-20, 50}));
}

TEST(HistoryAxes, AWindowMovesOnlyWhenNowCrossesAColumn) {
    EXPECT_EQ(windowSeconds(HistoryWindow::SixHours), 6 * 3600);
    EXPECT_EQ(windowSeconds(HistoryWindow::Day), 24 * 3600);
    EXPECT_EQ(windowSeconds(HistoryWindow::Week), 7 * 24 * 3600);
    // Six hours on 480 columns: 45 s a column.
    const std::int64_t span = 6 * 3600;
    // The end is the first column boundary after now, even when now is on a boundary. As the
    // window excludes its end, a point taken now is still inside.
    EXPECT_EQ(windowEnd(45 * 1000, span, 480), 45 * 1001);
    EXPECT_EQ(windowEnd(45 * 1000 + 44, span, 480), 45 * 1001);
    EXPECT_EQ(windowEnd(45 * 1001, span, 480), 45 * 1002);
    // Without columns the step is the whole span, which avoids a division by zero: 100 goes up to
    // 21600.
    EXPECT_EQ(windowEnd(100, span, 0), span) << "no columns: one step is the whole window";
}

}  // namespace
}  // namespace quorvane
