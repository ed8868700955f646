#include "Gui/ScaledWindow.hpp"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QtMath>

#include "Gui/AppWindow.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {

ScaledWindow::ScaledWindow(AppWindow& window, qreal scale) : window_(window), proxy_(nullptr) {
    setWindowTitle(window.windowTitle());
    // A dialog or a combo box's list opened from the window is a window of its own, not
    // an item of the scene: it keeps its modality and its own place on the screen.
    window.setWindowFlag(Qt::BypassGraphicsProxyWidget);
    auto* scene = new QGraphicsScene(this);
    proxy_ = scene->addWidget(&window);
    scene->setSceneRect(proxy_->boundingRect());
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(backgroundColor());
    // Whole device pixels, and the scene mapped onto them exactly, so that the view has
    // nothing to scroll: each side's factor is within a pixel of `scale`.
    const QSize size(qFloor(window.width() * scale), qFloor(window.height() * scale));
    setFixedSize(size);
    setTransform(QTransform::fromScale(qreal(size.width()) / window.width(), qreal(size.height()) / window.height()));
}

ScaledWindow::~ScaledWindow() { proxy_->setWidget(nullptr); }

void ScaledWindow::closeEvent(QCloseEvent* event) {
    // The window's close hook runs as when it is shown on its own.
    event->setAccepted(window_.close());
}

}  // namespace quorvane::gui
