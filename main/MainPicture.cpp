#include "MainPicture.hpp"

#include <algorithm>

namespace quorvane::gui {

PictureRead readPicture(const Platform& platform, const char* path) {
    auto bytes = platform.files.readWhole(path);
    if (!bytes.ok()) return {{}, *bytes.error, {}, {}, {}};
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.value.data()),
                                    static_cast<int>(bytes.value.size()));
    if (image.isNull()) return {{}, "not a picture", {}, {}, {}};
    image = premultiplied(std::move(image));
    const QSize fullSize = image.size();
    const QRect kept = shownPart(image);
    if (kept.size() != fullSize) image = image.copy(kept);
    PicturePieces pieces(image);
    return {std::move(image), {}, fullSize, kept, std::move(pieces)};
}

QRect shownPart(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.rect();
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) return image.rect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage premultiplied(QImage image) {
    if (image.format() != QImage::Format_ARGB32) return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qPremultiply(line[x]);
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

MainPicture MainPicture::readAhead(const Platform& platform) {
    MainPicture picture;
    picture.pending_ = std::async(std::launch::async, [platform] { return readPicture(platform, kMainPicturePath); });
    return picture;
}

PictureRead MainPicture::take(const Platform& platform) {
    if (pending_.valid()) return pending_.get();
    return readPicture(platform, kMainPicturePath);
}

}  // namespace quorvane::gui
