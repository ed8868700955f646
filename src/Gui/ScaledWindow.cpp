#include "Gui/ScaledWindow.hpp"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QtMath>

#include "Gui/AppWindow.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {

ScaledWindow::ScaledWindow(AppWindow& window, qreal scale) : window_(window), proxy_(nullptr), scale_(scale) {
    setWindowTitle(window.windowTitle());
    // A dialog or a combo box's list opened from the window is a window of its own, not
    // an item of the scene: it keeps its modality and its own place on the screen.
    window.setWindowFlag(Qt::BypassGraphicsProxyWidget);
    auto* scene = new QGraphicsScene(this);
    proxy_ = scene->addWidget(&window);
    // A window shown before keeps its place on the screen as the item's place: the scene's.
    proxy_->setPos(0, 0);
    scene->setSceneRect(proxy_->boundingRect());
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(backgroundColor());
    setScale(scale);
}

ScaledWindow::~ScaledWindow() { proxy_->setWidget(nullptr); }

void ScaledWindow::setScale(qreal scale) {
    scale_ = scale;
    // Whole pixels, and the scene mapped onto them exactly, so that the view has nothing
    // to scroll; the shorter side follows the longer to within half a pixel, so that the
    // proportions hold at the screen's own ratio too.
    const int widest = qFloor(window_.width() * scale), tallest = qFloor(window_.height() * scale);
    const int width = qRound(tallest * qreal(window_.width()) / window_.height());
    const QSize size = width <= widest ? QSize(width, tallest)
                                       : QSize(widest, qRound(widest * qreal(window_.height()) / window_.width()));
    setFixedSize(size);
    setTransform(QTransform::fromScale(qreal(size.width()) / window_.width(), qreal(size.height()) / window_.height()));
}

QWidget& shownTopLevel(QWidget& window) {
    const QGraphicsProxyWidget* proxy = window.graphicsProxyWidget();
    if (proxy == nullptr || proxy->scene() == nullptr || proxy->scene()->views().isEmpty()) return window;
    return *proxy->scene()->views().first()->window();
}

void ScaledWindow::closeEvent(QCloseEvent* event) {
    // The window's close hook runs as when it is shown on its own.
    event->setAccepted(window_.close());
}

}  // namespace quorvane::gui
