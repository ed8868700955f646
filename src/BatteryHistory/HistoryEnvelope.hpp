#pragma once
// What a plot of a history line can show: one column per pixel, each with the first,
// last, lowest and highest value of the points that fall in it, so drawing costs the
// plot's width and not the number of points.
#include <cstdint>
#include <vector>

#include "BatteryHistory/HistorySeries.hpp"

namespace quorvane {

enum class HistoryWindow { SixHours, Day, Week };
std::int64_t windowSeconds(HistoryWindow window);

struct EnvelopeColumn {
    int x = 0;  // pixel column, 0 at the window's start
    float first = 0, last = 0, low = 0, high = 0;
    bool joinsPrevious = false;  // the line comes from the previous listed column

    bool operator==(const EnvelopeColumn&) const = default;
};

// Points further apart than this are not joined: Quorvane was not running in between.
inline constexpr std::int64_t kLongestJoinedGapSeconds = 20 * 60;

// The columns of a `width`-pixel plot of [from, to) that hold points, left to right.
// `points` are in time order.
std::vector<EnvelopeColumn> columnEnvelope(const std::vector<HistoryPoint>& points, std::int64_t from, std::int64_t to,
                                           int width);

struct ValueRange {
    double low = 0, high = 0;
    bool operator==(const ValueRange&) const = default;
};
// The smallest 1, 2 or 5 x 10^n at or above `value` (> 0).
double niceCeiling(double value);
// A power axis holding every column and 0, its ends rounded out by niceCeiling; 0 to 10
// when every value is 0 or there is none.
ValueRange powerRange(const std::vector<EnvelopeColumn>& columns);

// The end of a `span`-second window shown on `width` columns: the first column boundary
// after `now`, so that every second within one column gives the same window.
std::int64_t windowEnd(std::int64_t now, std::int64_t span, int width);

struct HistoryPlot {
    std::int64_t from = 0, to = 0;
    std::vector<EnvelopeColumn> charge, power;
    ValueRange powerAxis;

    bool empty() const { return charge.empty() && power.empty(); }
};
HistoryPlot historyPlot(const HistorySeries& series, std::int64_t from, std::int64_t to, int width);

}  // namespace quorvane
