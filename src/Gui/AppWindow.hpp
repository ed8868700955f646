#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

#include "Gui/WindowGeometry.hpp"

class QVBoxLayout;

namespace quorvane::gui {
class NoticeLine;
}

namespace quorvane::gui {

// The one master window: fixed 1200 x 700 inner area, dark background, and a content
// that pages replace. The first content set (the main screen) is kept alive while a
// page is shown; every other replaced content is deleted.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = kWindowWidth;
    static constexpr int kHeight = kWindowHeight;
    static constexpr int kContentMargin = gui::kContentMargin;

    AppWindow();

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // The notice line at the bottom of the window, above every content.
    NoticeLine& notices() const { return *notices_; }

    // Runs when the window has been closed, before the event loop ends.
    void setCloseHook(std::function<void()> hook) { closeHook_ = std::move(hook); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* layout_;
    NoticeLine* notices_ = nullptr;
    QPointer<QWidget> content_;
    QPointer<QWidget> persistent_;
    std::function<void()> closeHook_;
};

}  // namespace quorvane::gui
