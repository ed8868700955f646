#include "Gui/NoticeLine.hpp"

#include <QEvent>
#include <QMetaObject>

#include <mutex>

#include "Gui/Widgets.hpp"

namespace quorvane::gui {

// Lets background threads post to the line without racing its destruction: the line
// detaches itself under the lock before it is gone.
class NoticeRelay {
public:
    explicit NoticeRelay(NoticeLine* line) : line_(line) {}
    void post(Notice notice) {
        std::lock_guard lock(mutex_);
        if (line_ == nullptr) return;
        NoticeLine* line = line_;
        QMetaObject::invokeMethod(
            line, [line, notice = std::move(notice)] { line->show(notice); }, Qt::QueuedConnection);
    }
    void detach() {
        std::lock_guard lock(mutex_);
        line_ = nullptr;
    }

private:
    std::mutex mutex_;
    NoticeLine* line_;
};

NoticeLine::NoticeLine(QWidget* window) : QLabel(window), relay_(std::make_shared<NoticeRelay>(this)) {
    setObjectName("noticeLine");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignVCenter | Qt::AlignHCenter);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, rgba(40, 30, 12));
    colours.setColor(QPalette::WindowText, rgba(255, 214, 120));
    setPalette(colours);
    QFont font = this->font();
    font.setPixelSize(15);
    setFont(font);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kShownMs);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
    placeAtBottom();
}

NoticeLine::~NoticeLine() { relay_->detach(); }

void NoticeLine::show(const Notice& notice) {
    if (resourceLanguage_ == nullptr) return;
    showText(qs(noticeText(notice, *resourceLanguage_)));
}

void NoticeLine::showText(const QString& text) {
    if (text.isEmpty()) return;
    setText(text);
    placeAtBottom();
    raise();
    QLabel::show();
    hideTimer_.start();
}

NoticeSink NoticeLine::sink() const {
    return [relay = relay_](Notice notice) { relay->post(std::move(notice)); };
}

bool NoticeLine::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) placeAtBottom();
    return QLabel::event(e);
}

void NoticeLine::placeAtBottom() {
    const QWidget* window = parentWidget();
    if (window == nullptr) return;
    setGeometry(0, window->height() - kHeight, window->width(), kHeight);
}

}  // namespace quorvane::gui
