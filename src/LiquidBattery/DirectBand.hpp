#pragma once
#include <QObject>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

#include "LiquidBattery/BandLooks.hpp"
#include "LiquidBattery/WaveFrame.hpp"

class QWidget;

namespace quorvane::gui {

// What the raster paints: its wave, or one kind everywhere while the band's looks are taken.
enum class RasterFill { Wave, Air, Liquid };

// Puts a tick's wave band on screen without a repaint. A repaint of the band goes through
// every layer over the raster (the ring, the picture over the whole screen) and Qt's
// region work for each; here the band is composed from its two looks (see BandLooks)
// straight into the window's backing store and flushed, which gives the same pixels.
//
// The looks hold while nothing else is drawn over the band: any paint Qt does there (an
// expose, a widget above it changing or showing, the raster moving) drops them, and the
// next tick repaints the band as usual and takes them again. A place the backing store
// cannot take pixel for pixel (a raster edge between device pixels at a fractional scale,
// a band past the window's edge) always takes the usual repaint.
class DirectBand : public QObject {
public:
    // `setFill` switches what the raster paints; the raster's own paint follows it.
    DirectBand(QWidget& raster, std::function<void(RasterFill)> setFill);

    // Composes and flushes the band for `frame`'s surface; false (nothing drawn) when the
    // looks are missing or stale or the place does not allow it.
    bool present(const WaveFrame& frame);
    // Takes the looks at the raster's place as Qt draws it now; call it after a repaint
    // that drew `shown`.
    void takeLooks(const WaveFrame& shown);
    // Forgets the looks (the raster left the screen or changed size).
    void drop() { looks_.reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the band lies in the window's backing store.
    struct Place {
        QRect device;   // in the store's device pixels
        QRect logical;  // the same pixels in the window's units
        qreal scale = 1;
        int firstRow = 0;  // the band's top row in the raster's image
        bool operator==(const Place& other) const {
            return device == other.device && scale == other.scale && firstRow == other.firstRow;
        }
    };
    std::optional<Place> currentPlace() const;
    std::vector<std::uint32_t> lookOver(RasterFill fill, const Place& place);

    QWidget& raster_;
    std::function<void(RasterFill)> setFill_;
    std::optional<BandLooks> looks_;
    std::vector<int> shownRows_;  // the surface the store's band shows, per column
    Place looksPlace_;
    bool takingLooks_ = false;
};

}  // namespace quorvane::gui
