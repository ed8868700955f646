#include "Gui/CompactImage.hpp"

#include <QHash>
#include <QList>

namespace quorvane::gui {

QImage compactPixels(QImage image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return image;
    QImage indexed(image.size(), QImage::Format_Indexed8);
    QHash<QRgb, uchar> indexOf;
    QList<QRgb> table;
    // Neighbouring pixels are mostly of one colour: the last one found is tried first.
    QRgb lastColour = 0;
    uchar lastIndex = 0;
    bool anyFound = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* target = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (!anyFound || source[x] != lastColour) {
                auto found = indexOf.constFind(source[x]);
                if (found == indexOf.constEnd()) {
                    if (table.size() == 256) return image;
                    found = indexOf.insert(source[x], static_cast<uchar>(table.size()));
                    table.push_back(source[x]);
                }
                lastColour = source[x];
                lastIndex = *found;
                anyFound = true;
            }
            target[x] = lastIndex;
        }
    }
    for (QRgb& colour : table) {
        const QRgb straight = qUnpremultiply(colour);
        if (qPremultiply(straight) != colour) return image;
        colour = straight;
    }
    indexed.setColorTable(table);
    indexed.setDevicePixelRatio(image.devicePixelRatio());
    return indexed;
}

}  // namespace quorvane::gui
