#pragma once
#include <QImage>
#include <QRect>

#include <optional>

namespace quorvane::gui {

// What the tray icon shows of the batteries.
struct TrayLevel {
    // The charge of all batteries together; none without a battery or a figure.
    std::optional<double> percent;
    bool charging = false;
    // At or below the highest low-battery alert while not charging.
    bool low = false;
};

// The colours of the glyph's fill.
inline const QColor kTrayFill{20, 200, 110};
inline const QColor kTrayLowFill{235, 70, 40};
inline const QColor kTrayBolt{255, 235, 80};

// The battery glyph's inside at `size` pixels square: the fill rises from its bottom.
QRect trayFillArea(int size);

// The icon: an upright battery filled to `level`, in the warning colour when low, a
// lightning bolt over it while charging, and only the outline without a figure.
QImage trayPicture(const TrayLevel& level, int size);

}  // namespace quorvane::gui
