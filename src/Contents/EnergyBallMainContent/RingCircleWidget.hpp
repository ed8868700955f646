#pragma once
#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace quorvane::gui {

// The ring that masks the gauge: a circle with a very thick stroke. Stroking it is the
// costliest drawing on the main screen and the gauge's band below it repaints it about
// eight times a second, so it is drawn once per size and scale into a pixmap and blitted.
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
    QPixmap cache_;
};

}  // namespace quorvane::gui
