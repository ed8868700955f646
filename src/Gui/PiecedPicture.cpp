#include "Gui/PiecedPicture.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace quorvane::gui {
namespace {

constexpr int kPieceRows = 16;
// A see-through run this wide or wider parts a band into two pieces.
constexpr int kPartingGap = 32;

// Per column, whether any pixel of rows [top, top + rows) is not wholly see-through.
std::vector<bool> shownColumns(const QImage& picture, int top, int rows) {
    std::vector<bool> shown(static_cast<std::size_t>(picture.width()), false);
    for (int y = top; y < top + rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) != 0) shown[static_cast<std::size_t>(x)] = true;
    }
    return shown;
}

}  // namespace

PicturePieces::PicturePieces(const QImage& picture) : size_(picture.size()) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = pixels.width();
    for (int top = 0; top < pixels.height(); top += kPieceRows) {
        const int rows = std::min(kPieceRows, pixels.height() - top);
        const std::vector<bool> shown = shownColumns(pixels, top, rows);
        int x = 0;
        for (;;) {
            while (x < width && !shown[static_cast<std::size_t>(x)]) ++x;
            if (x == width) break;
            const int first = x;
            int last = x;
            for (int gap = 0; x < width && gap < kPartingGap; ++x) {
                if (shown[static_cast<std::size_t>(x)]) {
                    last = x;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            pieces_.push_back({QPoint(first, top), pixels.copy(first, top, last - first + 1, rows)});
            x = last + 1;
        }
    }
}

qsizetype PicturePieces::bytes() const {
    qsizetype bytes = 0;
    for (const Piece& piece : pieces_) bytes += piece.pixels.sizeInBytes();
    return bytes;
}

void PicturePieces::draw(QPainter& painter, QPoint origin, const QRect& exposed) const {
    for (const Piece& piece : pieces_) {
        const QRect place(origin + piece.at, piece.pixels.size());
        if (exposed.intersects(place)) painter.drawImage(place.topLeft(), piece.pixels);
    }
}

QImage PicturePieces::whole() const {
    QImage whole(size_, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    draw(painter, QPoint(0, 0), whole.rect());
    return whole;
}

void PiecedPicture::setPicture(PicturePieces picture) {
    picture_ = std::move(picture);
    update();
}

void PiecedPicture::paintEvent(QPaintEvent* event) {
    const QRect contents = contentsRect();
    if (picture_.empty() ||
        (devicePixelRatio() == 1.0 && contents.size() == picture_.size() && pixmap().isNull())) {
        QPainter painter(this);
        picture_.draw(painter, contents.topLeft(), event->rect());
        return;
    }
    if (pixmap().isNull()) setPixmap(QPixmap::fromImage(picture_.whole()));
    QLabel::paintEvent(event);
}

}  // namespace quorvane::gui
