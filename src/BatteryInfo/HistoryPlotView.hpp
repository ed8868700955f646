#pragma once
// Drawing the history plot: the lines from their per-column envelopes, the grid and the
// labels. Kept apart from the widget so a benchmark can draw into an image.
#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

#include "BatteryHistory/HistoryEnvelope.hpp"

namespace quorvane::gui {

struct PlotColours {
    QColor charge{0, 200, 110};
    QColor power{235, 238, 242};
    QColor grid{48, 56, 70};
    QColor text{190, 196, 204};
};

// One line through `columns` of a plot whose column 0 is `area`'s left edge, with
// `low` at the bottom and `high` at the top: a vertical stroke per column from its lowest
// to its highest value, and a stroke from each column to the next one it joins.
void paintEnvelope(QPainter& painter, const QRect& area, const std::vector<EnvelopeColumn>& columns, double low,
                   double high, const QColor& colour);

struct PlotFrame {
    QRect area;         // where the lines go; labels sit outside it
    std::int64_t from;  // the window in seconds since 1970
    std::int64_t to;
    ValueRange power;
};

struct AxisLabel {
    double value;
    double y;
};
// The power axis's labels in `area`: both ends, and 0 (or the middle) between them when
// it is at least `lineHeight` from each, so no two labels overlap however lopsided the range.
std::vector<AxisLabel> powerAxisLabels(const QRect& area, const ValueRange& power, double lineHeight);

// Grid lines and the value labels: charge on the left (0 to 100 %), power on the right.
void paintValueAxes(QPainter& painter, const PlotFrame& frame, const PlotColours& colours);
// Vertical grid lines with local times under the area: hours for a day or less, dates beyond.
void paintTimeAxis(QPainter& painter, const PlotFrame& frame, const PlotColours& colours);

}  // namespace quorvane::gui
