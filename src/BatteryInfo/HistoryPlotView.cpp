/*
 * Maps values and times to pixels and paints the plot through the given painter, keeping nothing
 * between calls. yOf is the one vertical mapping behind the lines, the grid and the labels, which
 * is why they agree; horizontally, columns and time ticks both start at the area's left edge.
 * Charge is drawn on a scale of 0 to 100, power on the range it is given. Labels are measured with
 * the painter's current font, so the caller sets that first.
 */
#include "BatteryInfo/HistoryPlotView.hpp"

#include <QDateTime>
#include <QLineF>
#include <QList>

namespace quorvane::gui {
namespace {

// Maps to the centres of pixel rows. An area with top 46 and height 100 has bottom() 145, so `low`
// lands on 145.5 and `high` on 46.5. `high` must differ from `low`, since their difference is the
// divisor.
double yOf(const QRect& area, double value, double low, double high) {
    const double share = (value - low) / (high - low);
    return area.bottom() + 0.5 - share * (area.height() - 1);
}

// Four significant digits, not four decimals: 12.3456 becomes "12.35 W".
QString powerLabel(double watts) { return QString::number(watts, 'g', 4) + " W"; }

// The first local time after `from` on a whole multiple of `stepHours` (a day: midnight).
QDateTime firstTick(std::int64_t from, int stepHours) {
    QDateTime t = QDateTime::fromSecsSinceEpoch(from);
    if (stepHours >= 24) {
        // Built from the calendar date, so it is local midnight even when the day is not 24 hours
        // long.
        t = QDateTime(t.date().addDays(1), QTime(0, 0));
    } else {
        // Starts at the full hour at or before `from` and steps on by hours. From 13:20 with a
        // step of 4 it passes 13:00, 14:00 and 15:00 and stops at 16:00.
        t = QDateTime(t.date(), QTime(t.time().hour(), 0));
        while (t.toSecsSinceEpoch() <= from || t.time().hour() % stepHours != 0) t = t.addSecs(3600);
    }
    return t;
}

}  // namespace

void paintEnvelope(QPainter& painter, const QRect& area, const std::vector<EnvelopeColumn>& columns, double low,
                   double high, const QColor& colour) {
    // Written as a negation so that a range containing NaN is turned away along with an empty or
    // reversed one.
    if (columns.empty() || !(high > low)) return;
    QList<QLineF> strokes;
    // A column adds at most two strokes: the one joining it to its neighbour and its own vertical
    // one.
    strokes.reserve(static_cast<qsizetype>(columns.size() * 2));
    // A column joined to neither neighbour is a lone sample (or two, far apart): a dot,
    // which a stroke one pixel tall would not make visible.
    QList<QPointF> dots;
    const auto y = [&](float v) { return yOf(area, v, low, high); };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const EnvelopeColumn& c = columns[i];
        const EnvelopeColumn* previous = i > 0 ? &columns[i - 1] : nullptr;
        const bool joinedAfter = i + 1 < columns.size() && columns[i + 1].joinsPrevious;
        // The half pixel puts the stroke in the middle of its column.
        const double x = area.left() + c.x + 0.5;
        // Runs from the last value of the previous column to the first of this one, which keeps
        // the order in time that low and high do not carry.
        if (previous != nullptr && c.joinsPrevious)
            strokes.append(QLineF(area.left() + previous->x + 0.5, y(previous->last), x, y(c.first)));
        else if (!joinedAfter) dots.append(QPointF(x, (y(c.high) + y(c.low)) / 2));
        // A single value still gets a stroke one pixel tall.
        const double top = y(c.high);
        const double bottom = y(c.low);
        // y grows downwards, so `bottom` is the larger number. With both at 80 the stroke runs
        // from 80.5 to 79.5.
        strokes.append(QLineF(x, bottom + (bottom - top < 1 ? 0.5 : 0), x, top - (bottom - top < 1 ? 0.5 : 0)));
    }
    painter.save();
    painter.setPen(QPen(colour, 1.5));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Keeps the pen's width, the dots and values beyond the range from spilling over the labels.
    painter.setClipRect(area);
    painter.drawLines(strokes);
    painter.setBrush(colour);
    for (const QPointF& dot : dots) painter.drawEllipse(dot, 3.0, 3.0);
    painter.restore();
}

std::vector<AxisLabel> powerAxisLabels(const QRect& area, const ValueRange& power, double lineHeight) {
    const double low = power.low, high = power.high;
    std::vector<AxisLabel> labels{{high, yOf(area, high, low, high)}, {low, yOf(area, low, low, high)}};
    // A range of -20 to 60 gets its label at 0, one of 10 to 30 at 20.
    const double middle = (low < 0 && high > 0) ? 0.0 : (low + high) / 2;
    const double y = yOf(area, middle, low, high);
    // labels[0] is the upper end and has the smaller y. For -5 to 95 on an area 101 tall, 0 lies 5
    // pixels above the lower end, so a line height of 16 leaves it out.
    if (y - labels[0].y >= lineHeight && labels[1].y - y >= lineHeight) labels.push_back({middle, y});
    return labels;
}

void paintValueAxes(QPainter& painter, const PlotFrame& frame, const PlotColours& colours) {
    const QRect& area = frame.area;
    const QFontMetrics metrics = painter.fontMetrics();
    for (int percent = 0; percent <= 100; percent += 25) {
        const double y = yOf(area, percent, 0, 100);
        painter.setPen(colours.grid);
        painter.drawLine(QLineF(area.left(), y, area.right(), y));
        // The grid has lines at 0, 25, 50, 75 and 100, but 25 and 75 go without a label.
        if (percent % 50 != 0) continue;
        painter.setPen(colours.charge);
        const QString label = QString::number(percent) + " %";
        // Right-aligned with a gap of 6 to the plot. drawText takes the baseline, so half the
        // ascent is added to centre the digits on the grid line.
        painter.drawText(QPointF(area.left() - 6 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2.0 - 1),
                         label);
    }
    painter.setPen(colours.power);
    const double low = frame.power.low, high = frame.power.high;
    for (const AxisLabel& label : powerAxisLabels(area, frame.power, metrics.height()))
        painter.drawText(QPointF(area.right() + 6, label.y + metrics.ascent() / 2.0 - 1), powerLabel(label.value));
    // Drawn even when powerAxisLabels has dropped the 0 for lack of room.
    if (low < 0 && high > 0) {
        const double y = yOf(area, 0, low, high);
        painter.setPen(QPen(colours.power, 1, Qt::DotLine));
        painter.drawLine(QLineF(area.left(), y, area.right(), y));
    }
}

void paintTimeAxis(QPainter& painter, const PlotFrame& frame, const PlotColours& colours) {
    const QRect& area = frame.area;
    const std::int64_t span = frame.to - frame.from;
    // Six hours get a tick per hour, a day one every 4 hours, and seven days one per midnight.
    const int stepHours = span <= 6 * 3600 ? 1 : span <= 24 * 3600 ? 4 : 24;
    const QString format = stepHours >= 24 ? "dd/MM" : "HH:mm";
    const QFontMetrics metrics = painter.fontMetrics();
    for (QDateTime tick = firstTick(frame.from, stepHours); tick.toSecsSinceEpoch() < frame.to;
         tick = stepHours >= 24 ? tick.addDays(1) : tick.addSecs(stepHours * 3600)) {
        // In a six hour window 360 pixels wide, a tick one hour after `from` falls 60 pixels from
        // the left edge.
        const double x = area.left() + static_cast<double>(tick.toSecsSinceEpoch() - frame.from) * area.width() /
                                           static_cast<double>(span);
        painter.setPen(colours.grid);
        painter.drawLine(QLineF(x, area.top(), x, area.bottom()));
        const QString label = tick.toString(format);
        const double width = metrics.horizontalAdvance(label);
        // A label reaching past the plot would run into the value labels beside it.
        if (x - width / 2 < area.left() || x + width / 2 > area.right()) continue;
        painter.setPen(colours.text);
        painter.drawText(QPointF(x - width / 2, area.bottom() + 4 + metrics.ascent()), label);
    }
}

}  // namespace quorvane::gui
