#include "BatteryHistory/HistoryEnvelope.hpp"

#include <algorithm>
#include <cmath>

namespace quorvane {

std::int64_t windowSeconds(HistoryWindow window) {
    switch (window) {
        case HistoryWindow::SixHours: return 6 * 3600;
        case HistoryWindow::Day: return 24 * 3600;
        case HistoryWindow::Week: return 7 * 24 * 3600;
    }
    return 6 * 3600;
}

std::vector<EnvelopeColumn> columnEnvelope(const std::vector<HistoryPoint>& points, std::int64_t from, std::int64_t to,
                                           int width) {
    std::vector<EnvelopeColumn> columns;
    if (width <= 0 || to <= from) return columns;
    const std::int64_t span = to - from;
    auto point = std::lower_bound(points.begin(), points.end(), from,
                                  [](const HistoryPoint& p, std::int64_t t) { return p.time < t; });
    std::int64_t previousTime = from;
    for (; point != points.end() && point->time < to; ++point) {
        const int x = static_cast<int>((point->time - from) * width / span);
        const float v = point->value;
        if (columns.empty() || columns.back().x != x) {
            const bool joins = !columns.empty() && point->time - previousTime <= kLongestJoinedGapSeconds;
            columns.push_back({x, v, v, v, v, joins});
        } else {
            EnvelopeColumn& column = columns.back();
            column.last = v;
            column.low = std::min(column.low, v);
            column.high = std::max(column.high, v);
        }
        previousTime = point->time;
    }
    return columns;
}

double niceCeiling(double value) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * magnitude >= value * (1 - 1e-9)) return step * magnitude;
    return 10 * magnitude;
}

ValueRange powerRange(const std::vector<EnvelopeColumn>& columns) {
    double low = 0, high = 0;
    for (const EnvelopeColumn& c : columns) {
        low = std::min(low, static_cast<double>(c.low));
        high = std::max(high, static_cast<double>(c.high));
    }
    if (low == 0 && high == 0) return {0, 10};
    return {low < 0 ? -niceCeiling(-low) : 0, high > 0 ? niceCeiling(high) : 0};
}

std::int64_t windowEnd(std::int64_t now, std::int64_t span, int width) {
    const std::int64_t step = std::max<std::int64_t>(1, (span + std::max(width, 1) - 1) / std::max(width, 1));
    return (now / step + 1) * step;
}

HistoryPlot historyPlot(const HistorySeries& series, std::int64_t from, std::int64_t to, int width) {
    HistoryPlot plot{
        from, to, columnEnvelope(series.charge, from, to, width), columnEnvelope(series.power, from, to, width), {}};
    plot.powerAxis = powerRange(plot.power);
    return plot;
}

}  // namespace quorvane
