#pragma once
#include <QWidget>

#include <atomic>
#include <memory>

#include "LiquidBattery/DirectBand.hpp"
#include "LiquidBattery/WaveFrame.hpp"

namespace quorvane::gui {

// The gauge's pixel raster. Its image, reused from paint to paint, is brought up to the
// wave phase whenever it is drawn. Air pixels carry alpha 0 and add 23 to what lies behind
// them; behind the raster there is only the screen's opaque backdrop, so the image holds
// what the rule's pixels show over it (shownOver) and is drawn as an opaque copy. Being
// opaque, a repaint skips everything below it. A tick's band goes on screen through
// DirectBand where it can, and as a repaint of the band otherwise.
class LiquidRaster : public QWidget {
public:
    LiquidRaster(QWidget* parent, std::shared_ptr<const std::atomic<double>> phase, QColor backdrop);

    // Redraws after a tick: only the band the surface moves in.
    void refresh();
    // Whether the raster is on screen, for the loop to read on its own thread.
    std::shared_ptr<const std::atomic<bool>> onScreen() const { return onScreen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<const std::atomic<double>> phase_;
    std::shared_ptr<std::atomic<bool>> onScreen_ = std::make_shared<std::atomic<bool>>(false);
    WaveFrame frame_;
    RasterFill fill_ = RasterFill::Wave;
    DirectBand* direct_;
};

}  // namespace quorvane::gui
