#include "Gui/ScreenFollower.hpp"

#include <QScreen>
#include <QWindow>

#include "Gui/AppWindow.hpp"
#include "Gui/ScaledWindow.hpp"
#include "Gui/ScreenFit.hpp"

namespace quorvane::gui {

ScreenFollower::ScreenFollower(AppWindow& window)
    : window_(window), frame_(probedFrame({AppWindow::kWidth, AppWindow::kHeight})) {}

ScreenFollower::~ScreenFollower() {
    for (const auto& connection : connections_) disconnect(connection);
}

QWidget& ScreenFollower::shown() { return view_ ? static_cast<QWidget&>(*view_) : window_; }

void ScreenFollower::showCentred() {
    placed_ = true;
    refit();
    centreOnScreen(shown(), frame_);
    shown().show();
    follow();
}

void ScreenFollower::bringForward() {
    // A window with no native window yet was never shown: it is placed now.
    if (!placed_ && shown().windowHandle() == nullptr) showCentred();
    QWidget& window = shown();
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

void ScreenFollower::refit() {
    QScreen* screen = shown().screen();
    if (screen == nullptr || refitting_) return;
    refitting_ = true;
    const auto scale = viewScaleOn({AppWindow::kWidth, AppWindow::kHeight}, roomOn(*screen, frame_), view_ != nullptr);
    if (scale && view_) {
        view_->setScale(*scale);
    } else if (scale) {
        const bool visible = window_.isVisible();
        const QPoint at = window_.pos();
        view_ = std::make_unique<ScaledWindow>(window_, *scale);
        if (visible) {
            view_->move(at);
            view_->show();
        }
    }
    refitting_ = false;
}

// Listens to the shown window's screen changes and to its screen's DPI and work area.
void ScreenFollower::follow() {
    for (const auto& connection : connections_) disconnect(connection);
    connections_.clear();
    followed_ = shown().windowHandle();
    if (!followed_) return;
    const auto changed = [this] {
        const QWindow* before = followed_;
        refit();
        keepInside();
        // A view made just now is another window to follow.
        if (shown().windowHandle() != before) follow();
    };
    connections_.push_back(connect(followed_, &QWindow::screenChanged, this, [this, changed] {
        changed();
        follow();
    }));
    if (QScreen* screen = followed_->screen()) {
        connections_.push_back(connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed));
        connections_.push_back(connect(screen, &QScreen::physicalDotsPerInchChanged, this, changed));
        connections_.push_back(connect(screen, &QScreen::availableGeometryChanged, this, changed));
    }
}

void ScreenFollower::keepInside() {
    QWidget& top = shown();
    QScreen* screen = top.screen();
    if (screen == nullptr) return;
    const QRect outer(top.pos(), top.size().grownBy(frame_));
    const QPoint inside = keptInside(outer, screen->availableGeometry());
    if (inside != outer.topLeft()) top.move(inside);
}

}  // namespace quorvane::gui
