/*
 * Draws the history into a pixmap and answers repaints from it. refresh compares the history's
 * version and the window's end with what was last drawn; if either differs it fetches the series,
 * reduces it to one entry per pixel column and calls render. choose and resizeEvent clear shown_
 * to get past that comparison and then call refresh with the last known time. The buttons are
 * child widgets and not part of the picture.
 */
#include "BatteryInfo/HistoryGraphWidget.hpp"

#include <QPainter>
#include <QResizeEvent>

#include "BatteryInfo/HistoryPlotView.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 26;
// Clears the button row, which starts at y = 12 and ends at 12 + 26 = 38.
constexpr int kHeaderHeight = 46;
// Room for the charge labels on the left, the power labels on the right, times below.
constexpr QMargins kPlotMargins{52, kHeaderHeight, 64, 30};

const PlotColours kColours;

struct WindowButton {
    HistoryWindow window;
    const char* key;
    const char* name;
};
// Must have as many entries as buttons_: the constructor fills buttons_ from this table, and
// choose walks both by the same index.
constexpr WindowButton kWindowButtons[] = {
    {HistoryWindow::SixHours, "history 6h", "historyWindow6h"},
    {HistoryWindow::Day, "history 24h", "historyWindow24h"},
    {HistoryWindow::Week, "history 7d", "historyWindow7d"},
};

// The chosen window's button in the window's green, the others as the theme has them.
void markChosen(QPushButton* button, bool chosen) {
    // A checkable button flips its own state when clicked, so clicking the chosen one unchecks it;
    // this sets it back.
    button->setChecked(chosen);
    // Starting from the parent's palette drops the green of a button that is no longer chosen.
    QPalette palette = button->parentWidget()->palette();
    if (chosen) palette.setColor(QPalette::Button, rgba(0, 140, 80));
    button->setPalette(palette);
}

// `at` is the left end of the text's baseline, not a top corner. The swatch is 14 wide and the
// caption starts 20 to the right, which leaves a gap of 6.
void paintLegend(QPainter& painter, QPoint at, const QColor& colour, const QString& caption) {
    painter.fillRect(QRect(at.x(), at.y() - 9, 14, 4), colour);
    painter.setPen(kColours.text);
    painter.drawText(at + QPoint(20, 0), caption);
}

}  // namespace

// The captions are looked up once, so the table is not needed after construction. The history is
// kept by reference and must outlive the widget.
HistoryGraph::HistoryGraph(BatteryHistory& history, const TranslationTable& resourceLanguage, QWidget* parent,
                           const char* emptyKey)
    : QWidget(parent), history_(history), chargeCaption_(qs(resourceLanguage.text("history charge"))),
      powerCaption_(qs(resourceLanguage.text("history power"))), emptyText_(qs(resourceLanguage.text(emptyKey))) {
    for (std::size_t i = 0; i < std::size(kWindowButtons); ++i) {
        auto* button = new QPushButton(qs(resourceLanguage.text(kWindowButtons[i].key)), this);
        button->setObjectName(kWindowButtons[i].name);
        button->setCheckable(true);
        markChosen(button, kWindowButtons[i].window == window_);
        const HistoryWindow window = kWindowButtons[i].window;
        connect(button, &QPushButton::clicked, this, [this, window] { choose(window); });
        buttons_[i] = button;
    }
}

QRect HistoryGraph::plotArea() const { return rect().marginsRemoved(kPlotMargins); }

void HistoryGraph::choose(HistoryWindow window) {
    // Done even when the window stays the same, to undo the click's own toggling.
    for (std::size_t i = 0; i < buttons_.size(); ++i) markChosen(buttons_[i], kWindowButtons[i].window == window);
    if (window == window_) return;
    window_ = window;
    // No time is known before the first refresh, which will pick up the new window by itself.
    if (!shown_) return;
    shown_ = false;
    refresh(now_);
}

void HistoryGraph::refresh(std::int64_t now) {
    now_ = now;
    const QRect area = plotArea();
    const std::int64_t span = windowSeconds(window_);
    // Six hours over 360 columns make 60 seconds a column, so without new samples the picture is
    // redrawn about once a minute although refresh is called each second.
    const std::int64_t to = windowEnd(now, span, area.width());
    // Read before the series: a sample recorded in between leaves shownVersion_ behind, and the
    // next refresh draws again.
    const std::uint64_t version = history_.version();
    if (shown_ && version == shownVersion_ && to == plot_.to) return;
    plot_ = historyPlot(history_.series(history_.firstBatteryFile(), to - span, now), to - span, to, area.width());
    shownVersion_ = version;
    shown_ = true;
    render();
    update();
}

void HistoryGraph::render() {
    ++renders_;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels, so 400 units at a ratio of 1.5 give 600. Setting the ratio below
    // lets the painting go on in widget coordinates.
    picture_ = QPixmap(size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the corners outside the rounded frame are never
    // painted over.
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(rgba(0, 200, 110), 2));
    painter.setBrush(rgba(0, 0, 0, 150));
    // The pen is 2 wide and centred on the outline, so moving the outline in by 1 keeps the whole
    // stroke inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font = this->font();
    font.setPixelSize(13);
    painter.setFont(font);
    paintLegend(painter, {16, 30}, kColours.charge, chargeCaption_);
    // The first caption starts at 16 + 20 = 36. If it is 50 wide it ends at 86, and this swatch
    // starts at 102, 16 further on.
    paintLegend(painter, {16 + 36 + painter.fontMetrics().horizontalAdvance(chargeCaption_), 30}, kColours.power,
                powerCaption_);

    const PlotFrame frame{plotArea(), plot_.from, plot_.to, plot_.powerAxis};
    paintValueAxes(painter, frame, kColours);
    paintTimeAxis(painter, frame, kColours);
    // Tested after the axes are drawn, so an empty plot still shows its grid and times behind the
    // text.
    if (plot_.empty()) {
        QFont large = font;
        large.setPixelSize(18);
        painter.setFont(large);
        painter.setPen(kColours.text);
        painter.drawText(frame.area, Qt::AlignCenter, emptyText_);
        return;
    }
    // Power goes first, so the charge line lies on top where the two cross.
    paintEnvelope(painter, frame.area, plot_.power, plot_.powerAxis.low, plot_.powerAxis.high, kColours.power);
    paintEnvelope(painter, frame.area, plot_.charge, 0, 100, kColours.charge);
}

void HistoryGraph::resizeEvent(QResizeEvent*) {
    // Places the buttons from the right edge: at a width of 600 they start at 346, 428 and 510,
    // and the last ends at 586, 14 short of the edge.
    const int count = static_cast<int>(buttons_.size());
    for (int i = 0; i < count; ++i)
        buttons_[static_cast<std::size_t>(i)]->setGeometry(width() - 14 - (count - i) * (kButtonWidth + 6) + 6, 12,
                                                           kButtonWidth, kButtonHeight);
    // A new size changes both the pixmap and the number of columns, so the plot is built again,
    // with the last time.
    if (shown_) {
        shown_ = false;
        refresh(now_);
    }
}

void HistoryGraph::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

}  // namespace quorvane::gui
