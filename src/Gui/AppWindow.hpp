#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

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
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 700;
    // The toolkit's standard margin between the inner area and the content.
    static constexpr int kContentMargin = 4;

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
