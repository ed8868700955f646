#pragma once
#include <QWidget>

#include <atomic>
#include <memory>

#include "LiquidBattery/WaveFrame.hpp"

namespace quorvane::gui {

// The gauge's pixel raster. Its image, reused from paint to paint, is regenerated from the
// wave phase whenever it is drawn. Air pixels carry alpha 0 and must add 23 to what lies
// behind them, which the raster engine's source-over would skip: so the image is drawn
// once additively (air right, liquid saturated) and once with source-over (liquid right).
// Behind the raster there is only the screen's opaque backdrop; the raster paints that
// colour itself and is opaque, so its eight repaints a second skip everything below it.
class LiquidRaster : public QWidget {
public:
    LiquidRaster(QWidget* parent, std::shared_ptr<const std::atomic<double>> phase, QColor backdrop);

    // Asks for a redraw after a tick: only the band the surface moves in.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const std::atomic<double>> phase_;
    QColor backdrop_;
    WaveFrame frame_;
};

}  // namespace quorvane::gui
