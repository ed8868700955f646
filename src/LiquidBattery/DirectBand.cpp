#include "LiquidBattery/DirectBand.hpp"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace quorvane::gui {
namespace {

bool isWhole(qreal value) { return std::fabs(value - std::round(value)) < 1e-9; }

// The same rect in the window's units, when its device edges fall on whole units.
std::optional<QRect> inWholeUnits(const QRect& device, qreal scale) {
    const qreal edges[] = {device.x() / scale, device.y() / scale, device.width() / scale, device.height() / scale};
    for (const qreal edge : edges)
        if (!isWhole(edge)) return std::nullopt;
    return QRect(qRound(edges[0]), qRound(edges[1]), qRound(edges[2]), qRound(edges[3]));
}

// Whether every container between the widget and its window shows all of `inWindow`.
bool unclipped(const QWidget& widget, const QRect& inWindow) {
    for (const QWidget* w = widget.parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget())
        if (!QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()).contains(inWindow)) return false;
    return true;
}

// Formats in which an opaque pixel is the word 0xFFRRGGBB, as the looks are rendered.
bool takesOpaqueArgbWords(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// The store's image when every pixel of `device` can be written into it as a look's word.
QImage* writableStoreImage(QBackingStore& store, const QRect& device) {
    QPaintDevice* paintDevice = store.paintDevice();
    if (paintDevice == nullptr || paintDevice->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(paintDevice);
    return takesOpaqueArgbWords(image->format()) && image->rect().contains(device) ? image : nullptr;
}

// Whether the window's store keeps a region's pixels through beginPaint: stores of
// windows asked for with alpha clear the region first.
bool keepsBand(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr && !handle->format().hasAlpha();
}

}  // namespace

DirectBand::DirectBand(QWidget& raster, std::function<void(RasterFill)> setFill)
    : QObject(&raster), raster_(raster), setFill_(std::move(setFill)) {
    // Every event of the application passes here first; only a paint over the band counts.
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

std::optional<DirectBand::Place> DirectBand::currentPlace() const {
    const QWidget* window = raster_.window();
    const QWindow* handle = window->windowHandle();
    if (!raster_.isVisible() || handle == nullptr || !handle->isExposed() || window->backingStore() == nullptr)
        return std::nullopt;
    const qreal scale = raster_.devicePixelRatioF();
    const QPointF deviceOrigin = QPointF(raster_.mapTo(window, QPoint(0, 0))) * scale;
    if (!isWhole(deviceOrigin.x()) || !isWhole(deviceOrigin.y())) return std::nullopt;
    const int height = static_cast<int>(std::lround(raster_.height() * scale));
    const RowBand band = waveBand(height);
    Place place;
    place.scale = scale;
    place.firstRow = band.first;
    place.device = QRect(qRound(deviceOrigin.x()), qRound(deviceOrigin.y()) + band.first,
                         static_cast<int>(std::lround(raster_.width() * scale)), band.last - band.first);
    const auto logical = inWholeUnits(place.device, scale);
    if (place.device.isEmpty() || !logical) return std::nullopt;
    place.logical = *logical;
    if (!window->rect().contains(place.logical) || !unclipped(raster_, place.logical)) return std::nullopt;
    return place;
}

bool DirectBand::present(const WaveFrame& frame) {
    if (!looks_) return false;
    const auto place = currentPlace();
    if (!place || !(*place == looksPlace_) || frame.width() != place->device.width() ||
        place->firstRow + place->device.height() > frame.height())
        return false;
    QBackingStore* store = raster_.window()->backingStore();
    const QRegion region(place->logical);
    // The store is written between these two calls only; an alpha store clears the
    // region first, and is given the whole band below.
    store->beginPaint(region);
    QImage* image = writableStoreImage(*store, place->device);
    const bool fits = image != nullptr;
    if (fits) {
        const qsizetype stride = image->bytesPerLine() / 4;
        auto* target = reinterpret_cast<std::uint32_t*>(image->bits()) + place->device.y() * stride + place->device.x();
        const std::span<const int> rows = frame.surfaceRows();
        // The store keeps what it was last given, except that an alpha store clears the
        // region at beginPaint; nothing else drew over the band while the looks hold.
        if (keepsBand(*raster_.window()) && shownRows_.size() == rows.size())
            looks_->update(shownRows_, rows, place->firstRow, target, stride);
        else looks_->compose(rows, place->firstRow, target, stride);
        shownRows_.assign(rows.begin(), rows.end());
    }
    store->endPaint();
    if (!fits) {
        looks_.reset();
        return false;
    }
    store->flush(region, raster_.window()->windowHandle());
    return true;
}

void DirectBand::takeLooks(const WaveFrame& shown) {
    looks_.reset();
    shownRows_.assign(shown.surfaceRows().begin(), shown.surfaceRows().end());
    const auto place = currentPlace();
    // A store that takes no direct writes would refuse every tick: take no looks for it.
    if (!place || writableStoreImage(*raster_.window()->backingStore(), place->device) == nullptr) return;
    takingLooks_ = true;
    std::vector<std::uint32_t> overAir = lookOver(RasterFill::Air, *place);
    std::vector<std::uint32_t> overLiquid = lookOver(RasterFill::Liquid, *place);
    takingLooks_ = false;
    looks_.emplace(place->device.width(), place->device.height(), std::move(overAir), std::move(overLiquid));
    looksPlace_ = *place;
}

// The window's band drawn as Qt draws it into the backing store, with the raster
// painting one kind everywhere; the band's edges are whole units, so the image's pixels
// are the store's.
std::vector<std::uint32_t> DirectBand::lookOver(RasterFill fill, const Place& place) {
    QImage canvas(place.device.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(place.scale);
    setFill_(fill);
    raster_.window()->render(&canvas, QPoint(), QRegion(place.logical),
                             QWidget::DrawWindowBackground | QWidget::DrawChildren);
    setFill_(RasterFill::Wave);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(place.device.width()) * static_cast<std::size_t>(place.device.height()));
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(canvas.constScanLine(y));
        pixels.insert(pixels.end(), row, row + canvas.width());
    }
    return pixels;
}

bool DirectBand::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || !looks_ || takingLooks_ || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    const QWidget* window = raster_.window();
    if (widget->window() != window) return false;
    const QRect painted = static_cast<QPaintEvent*>(event)->rect().translated(widget->mapTo(window, QPoint(0, 0)));
    if (painted.intersects(looksPlace_.logical)) looks_.reset();
    return false;
}

}  // namespace quorvane::gui
