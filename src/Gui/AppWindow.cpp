#include "Gui/AppWindow.hpp"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "Gui/NoticeLine.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {

AppWindow::AppWindow() : layout_(new QVBoxLayout(this)) {
    setWindowTitle("Quorvane");
    setFixedSize(kWidth, kHeight);
    layout_->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, kContentMargin);
    layout_->setSpacing(0);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColor());
    setPalette(palette);
    notices_ = new NoticeLine(this);
}

void AppWindow::setContent(QWidget* content) {
    if (content == content_) return;
    if (persistent_ == nullptr) persistent_ = content;
    if (content_ != nullptr) {
        layout_->removeWidget(content_);
        content_->hide();
        if (content_ != persistent_) content_->deleteLater();
    }
    content_ = content;
    content->setParent(this);
    layout_->addWidget(content);
    content->show();
    notices_->raise();
}

void AppWindow::closeEvent(QCloseEvent* event) {
    if (closeHook_) closeHook_();
    event->accept();
}

}  // namespace quorvane::gui
