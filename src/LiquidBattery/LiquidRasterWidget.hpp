#pragma once
#include <QWidget>

#include <atomic>
#include <memory>

#include "LiquidBattery/WaveFrame.hpp"

namespace quorvane::gui {

// The gauge's pixel raster. Its image, reused from paint to paint, is brought up to the
// wave phase whenever it is drawn. Air pixels carry alpha 0 and add 23 to what lies behind
// them; behind the raster there is only the screen's opaque backdrop, so the image holds
// what the rule's pixels show over it (shownOver) and is drawn as an opaque copy. Being
// opaque, its eight repaints a second skip everything below it.
class LiquidRaster : public QWidget {
public:
    LiquidRaster(QWidget* parent, std::shared_ptr<const std::atomic<double>> phase, QColor backdrop);

    // Asks for a redraw after a tick: only the band the surface moves in.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const std::atomic<double>> phase_;
    WaveFrame frame_;
};

}  // namespace quorvane::gui
