#pragma once
// A picture kept as the pieces of it that are not wholly see-through, and the label that
// shows it scaled into its contents rect, as QLabel does.
#include <QImage>
#include <QLabel>
#include <QPoint>

#include <vector>

class QPainter;

namespace quorvane::gui {

// Bands of rows of a premultiplied picture, each cut again where a wide see-through gap
// parts it; the rest holds no pixel. No widget: it can be cut on any thread.
class PicturePieces {
public:
    PicturePieces() = default;
    explicit PicturePieces(const QImage& picture);

    bool empty() const { return pieces_.empty(); }
    QSize size() const { return size_; }
    // The bytes of pixels kept.
    qsizetype bytes() const;
    // Draws the pieces that meet `exposed` with the picture's corner at `origin`: the
    // pixels the whole picture drawn there gives.
    void draw(QPainter& painter, QPoint origin, const QRect& exposed) const;
    // The whole picture again.
    QImage whole() const;

private:
    struct Piece {
        QPoint at;  // in the picture
        QImage pixels;
    };
    std::vector<Piece> pieces_;
    QSize size_;
};

class PiecedPicture : public QLabel {
public:
    explicit PiecedPicture(QWidget* parent) : QLabel(parent) {}

    void setPicture(PicturePieces picture);
    bool showsPicture() const { return !picture_.empty(); }
    qsizetype keptBytes() const { return picture_.bytes(); }

protected:
    // Where the contents rect takes the picture pixel for pixel, the pieces are drawn at
    // their places. Elsewhere (a display scaled by another ratio) the picture is put back
    // together once and QLabel scales it.
    void paintEvent(QPaintEvent* event) override;

private:
    PicturePieces picture_;
};

}  // namespace quorvane::gui
