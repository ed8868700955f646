#include "Gui/Page.hpp"

#include <QEvent>
#include <QPointer>

#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

// Draws its single rectangle over an area larger than itself: the page background
// covers the whole window although the holder takes one row of the column.
class RectangleHolder : public QWidget {
public:
    RectangleHolder(QPoint position, QSize size, QColor fill, Stroke stroke) {
        setMinimumSize(1, 1);
        setFixedHeight(1);
        rectangle_ = new RectangleItem(nullptr, fill, stroke);
        rectangle_->setGeometry(QRect(position, size));
        // The rectangle lives on the holder's parent so it is not clipped to 1 x 1.
        offset_ = position;
    }
    // The rectangle may already be gone with the holder's parent.
    ~RectangleHolder() override { delete rectangle_.data(); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ParentChange || e->type() == QEvent::Move || e->type() == QEvent::Show) attach();
        return QWidget::event(e);
    }

private:
    void attach() {
        if (parentWidget() == nullptr) return;
        if (rectangle_->parentWidget() != parentWidget()) {
            rectangle_->setParent(parentWidget());
            rectangle_->show();
        }
        rectangle_->move(pos() + offset_);
        // Above the siblings built before the holder, below those built after it.
        rectangle_->stackUnder(this);
    }
    QPointer<RectangleItem> rectangle_;
    QPoint offset_;
};

}  // namespace

QWidget* makeRectangleHolder(QPoint position, QSize size, QColor fill, int strokeWidth, QColor strokeColor) {
    return new RectangleHolder(position, size, fill, Stroke{strokeWidth, strokeColor});
}

PageBuilder::PageBuilder(AppWindow& window) : window_(window), root_(new QWidget), layout_(new QVBoxLayout(root_)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kStandardSpacing);
    add(makeRectangleHolder({-5, -5}, {1205, 705}, backgroundColor()));
}

QPushButton* PageBuilder::addBackButton(const QString& caption, QWidget* previousContent,
                                        std::function<void()> cleanup) {
    auto* button = new QPushButton(caption);
    AppWindow* window = &window_;
    QPointer<QWidget> previous = previousContent;
    QObject::connect(button, &QPushButton::clicked, button, [window, previous, cleanup = std::move(cleanup)] {
        if (cleanup) cleanup();
        if (previous == nullptr) return;
        previous->update();
        window->setContent(previous);
    });
    add(button);
    return button;
}

void PageBuilder::add(QWidget* child) { layout_->addWidget(child); }

QWidget* PageBuilder::finish() {
    layout_->addStretch(1);
    return root_;
}

}  // namespace quorvane::gui
