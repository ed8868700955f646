#pragma once
#include <QGraphicsView>

class QGraphicsProxyWidget;

namespace quorvane::gui {

class AppWindow;

// The top-level window that shows an AppWindow smaller than one device pixel per unit,
// where Qt's widgets cannot paint themselves (QPainter never scales a device below 1):
// the window's widgets draw through a scaled view, so text and lines stay vectors drawn
// at the screen's own pixels, and taps, keys and the pointer reach the widget under them.
// Dialogs, menus and tips of the window stay windows of their own, at full size.
class ScaledWindow final : public QGraphicsView {
public:
    ScaledWindow(AppWindow& window, qreal scale);
    // Gives the window back unembedded: the scene would delete it with its item.
    ~ScaledWindow() override;
    // Draws the window at another scale from now on, as when the view moves to a screen
    // of another DPI.
    void setScale(qreal scale);
    qreal scale() const { return scale_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppWindow& window_;
    QGraphicsProxyWidget* proxy_;
    qreal scale_ = 1;
};

// The top-level window `window` is seen in: the scaled view it is drawn in, else itself.
QWidget& shownTopLevel(QWidget& window);

}  // namespace quorvane::gui
