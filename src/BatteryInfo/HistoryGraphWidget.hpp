#pragma once
// The history graph of the advanced page: the first battery's charge and power over the
// last 6 hours, 24 hours or 7 days. The plot is drawn into a kept picture when its data
// or its window changes; a repaint in between only copies that picture.
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <cstdint>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryHistory/HistoryEnvelope.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

class HistoryGraph : public QWidget {
public:
    // `emptyKey` names what the plot says while there is nothing to draw.
    HistoryGraph(BatteryHistory& history, const TranslationTable& resourceLanguage, QWidget* parent = nullptr,
                 const char* emptyKey = "no history yet");

    // The present time, once a second: reads the history again only when a sample was
    // recorded since or the window has moved by a column. Nothing is drawn before the
    // first call.
    void refresh(std::int64_t now);
    void choose(HistoryWindow window);

    HistoryWindow window() const { return window_; }
    // What the plot says while there is nothing to draw.
    const QString& emptyText() const { return emptyText_; }
    // How often the plot has been drawn into its picture.
    int renders() const { return renders_; }
    // Where the lines go, in this widget's coordinates.
    QRect plotArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    BatteryHistory& history_;
    QString chargeCaption_, powerCaption_, emptyText_;
    std::array<QPushButton*, 3> buttons_{};
    HistoryWindow window_ = HistoryWindow::SixHours;
    std::int64_t now_ = 0;
    std::uint64_t shownVersion_ = 0;
    bool shown_ = false;
    HistoryPlot plot_;
    QPixmap picture_;
    int renders_ = 0;
};

}  // namespace quorvane::gui
