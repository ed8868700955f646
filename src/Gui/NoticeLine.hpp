#pragma once
#include <QLabel>
#include <QTimer>

#include <memory>

#include "Gui/WindowGeometry.hpp"
#include "Translations/Notice.hpp"

namespace quorvane::gui {

class NoticeRelay;

// One line at the bottom of the window that shows a notice for a few seconds, over
// whatever content is shown, and lets every tap through to what lies under it.
class NoticeLine : public QLabel {
public:
    static constexpr int kHeight = kNoticeLineHeight;
    static constexpr int kShownMs = 5000;

    explicit NoticeLine(QWidget* window);
    ~NoticeLine() override;

    void setTranslations(const TranslationTable* resourceLanguage) { resourceLanguage_ = resourceLanguage; }
    void setShownFor(int milliseconds) { hideTimer_.setInterval(milliseconds); }
    // Shows the notice in the current language; one whose text is empty shows nothing.
    void show(const Notice& notice);
    void showText(const QString& text);
    // Hands notices to this line from any thread, in order; dropped once it is gone.
    NoticeSink sink() const;

protected:
    bool event(QEvent* e) override;

private:
    void placeAtBottom();

    const TranslationTable* resourceLanguage_ = nullptr;
    QTimer hideTimer_;
    std::shared_ptr<NoticeRelay> relay_;
};

}  // namespace quorvane::gui
