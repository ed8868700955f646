#pragma once
// What the graph draws: charge and power as separate lines of time-ordered points.
#include <cstdint>
#include <vector>

namespace quorvane {

struct HistoryPoint {
    std::int64_t time = 0;  // seconds since 1970 UTC
    float value = 0;

    bool operator==(const HistoryPoint&) const = default;
};

struct HistorySeries {
    std::vector<HistoryPoint> charge;  // %
    std::vector<HistoryPoint> power;   // W, positive while charging

    bool empty() const { return charge.empty() && power.empty(); }
};

}  // namespace quorvane
