#include "LiquidBattery/LiquidRasterWidget.hpp"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace quorvane::gui {

LiquidRaster::LiquidRaster(QWidget* parent, std::shared_ptr<const std::atomic<double>> phase, QColor backdrop)
    : QWidget(parent), phase_(std::move(phase)), frame_(shownOver(backdrop.rgba())),
      direct_(new DirectBand(*this, [this](RasterFill fill) { fill_ = fill; })) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LiquidRaster::refresh() {
    const qreal scale = devicePixelRatioF();
    const int w = static_cast<int>(std::lround(width() * scale));
    const int h = static_cast<int>(std::lround(height() * scale));
    if (w <= 0 || h <= 0) return;
    frame_.render(w, h, phase_->load());
    if (direct_->present(frame_)) return;
    const RowBand band = waveBand(h);
    const int top = static_cast<int>(std::floor(band.first / scale));
    const int bottom = static_cast<int>(std::ceil(band.last / scale));
    // Painted at once: this runs on the GUI thread as the tick's own event, and a deferred
    // update would cost the event loop another wake-up eight times a second.
    repaint(QRect(0, top, width(), bottom - top));
    direct_->takeLooks(frame_);
}

void LiquidRaster::showEvent(QShowEvent* event) {
    onScreen_->store(true);
    QWidget::showEvent(event);
}

void LiquidRaster::hideEvent(QHideEvent* event) {
    onScreen_->store(false);
    direct_->drop();
    QWidget::hideEvent(event);
}

void LiquidRaster::resizeEvent(QResizeEvent* event) {
    direct_->drop();
    QWidget::resizeEvent(event);
}

void LiquidRaster::paintEvent(QPaintEvent* /*event*/) {
    const qreal scale = devicePixelRatioF();
    const int w = static_cast<int>(std::lround(width() * scale));
    const int h = static_cast<int>(std::lround(height() * scale));
    if (w <= 0 || h <= 0) return;
    if (fill_ != RasterFill::Wave) {
        // Drawn only while DirectBand takes the band's looks.
        const WaveColours& colours = frame_.colours();
        QPainter(this).fillRect(rect(), QColor::fromRgb(fill_ == RasterFill::Air ? colours.air : colours.liquid));
        return;
    }
    frame_.render(w, h, phase_->load());
    const RowBand band = frame_.band();
    const WaveColours& colours = frame_.colours();
    // Wraps the kept band, no copy; opaque, so drawing it is a plain copy of the pixels.
    const QImage bandImage(reinterpret_cast<const uchar*>(frame_.bandPixels()), w, band.last - band.first,
                           static_cast<qsizetype>(w) * 4, QImage::Format_RGB32);

    // In device pixels from the origin, which map pixel to pixel; the clip Qt sets for the
    // paint event, already in device pixels, limits it to what was exposed. Drawing only
    // the exposed rect in units instead would round its fractional device edges apart from
    // the ring's, at scales like 1.25, and leave a line of raster over the ring. Above and
    // below the band the image is one colour, filled rather than kept.
    QPainter painter(this);
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
    painter.fillRect(QRect(0, 0, w, band.first), QColor::fromRgb(colours.air));
    painter.drawImage(QPoint(0, band.first), bandImage);
    painter.fillRect(QRect(0, band.last, w, h - band.last), QColor::fromRgb(colours.liquid));
}

}  // namespace quorvane::gui
