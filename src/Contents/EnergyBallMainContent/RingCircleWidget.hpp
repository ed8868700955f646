#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>

namespace quorvane::gui {

// The ring that masks the gauge: a circle with a very thick stroke. Stroking it is the
// costliest drawing on the main screen and the gauge's band below it repaints it about
// eight times a second, so it is drawn once per size and scale into an image and blitted.
// One colour at a few hundred levels of coverage: the image is kept 8-bit (CompactImage).
class RingCircle : public QWidget {
public:
    RingCircle(QWidget* parent, QColor stroke, int strokeWidth);
    // Places the circle's box; the widget grows by half the stroke on every side.
    void placeCircle(QPoint position, QSize box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderCache(qreal scale);

    QColor stroke_;
    int strokeWidth_;
    QImage cache_;
};

}  // namespace quorvane::gui
