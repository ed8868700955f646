#include "Configurations/LanguageSelectorWidget.hpp"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

#include "Common/WriteFailure.hpp"
#include "Configurations/LanguageChoice.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/Page.hpp"
#include "Gui/Widgets.hpp"
#include "RestartApp/RestartApplication.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {
namespace {

constexpr int kPromptDelayMs = 2000;
constexpr const char* kButtonNames[] = {"pt_button", "en_button", "es_button"};

using LanguageButtons = std::array<QPushButton*, 3>;

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: return true;
        default: return false;
    }
}

// While it lives, the window ignores the user's input but keeps painting, and the
// cursor shows that something is coming: the wait before the restart prompt behaves
// like a blocking wait without freezing the screen.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~InputBlocker() override { release(); }

    // Takes input and the usual cursor back; the wait is over.
    void release() {
        if (released_) return;
        released_ = true;
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isUserInput(event->type())) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && widget->window() == window_;
    }

private:
    QWidget* window_;
    bool released_ = false;
};

void showRestartPrompt(AppWindow& window, const LanguageOption& option, const std::function<void()>& restart) {
    auto* dialog = new QMessageBox(QMessageBox::Question, qs(std::string(option.dialogTitle)),
                                   qs(std::string(option.dialogMessage)), QMessageBox::Yes | QMessageBox::No, &window);
    dialog->setObjectName("confirmDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!option.confirmText.empty()) {
        dialog->button(QMessageBox::Yes)->setText(qs(std::string(option.confirmText)));
        dialog->button(QMessageBox::No)->setText(qs(std::string(option.dismissText)));
    }
    QObject::connect(dialog, &QMessageBox::finished, dialog, [dialog, restart](int) {
        if (dialog->clickedButton() == dialog->button(QMessageBox::Yes)) restart();
    });
    dialog->open();
}

void onLanguageTapped(std::size_t tapped, const LanguageButtons& buttons, AppWindow& window, const Platform& platform,
                      const std::function<void()>& restart) {
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setEnabled(i != tapped);
    const LanguageOption& option = languageOptions()[tapped];
    Notice notice;
    if (Error failure = writeLanguageFile(platform, option.code)) {
        printWriteFailure(platform, kLanguageFilePath, *failure);
        notice.parts.push_back({"notice language write", *failure});
    }
    notice.parts.push_back({"notice restart prompt", {}});
    window.notices().show(notice);
    auto* blocker = new InputBlocker(&window);
    QTimer::singleShot(kPromptDelayMs, Qt::PreciseTimer, blocker, [blocker, &window, &option, restart] {
        blocker->release();
        blocker->deleteLater();
        showRestartPrompt(window, option, restart);
    });
}

}  // namespace

QWidget* Change_language(AppWindow& myWindow, const Platform& platform) {
    return Change_language(myWindow, platform, [platform] { RestartApplication(platform); });
}

QWidget* Change_language(AppWindow& myWindow, const Platform& platform, std::function<void()> restart) {
    auto* content = new QWidget;
    content->setObjectName("LanguageSelection");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kStandardSpacing);

    LanguageButtons buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i] = new QPushButton(qs(std::string(languageOptions()[i].caption)), content);
        buttons[i]->setObjectName(kButtonNames[i]);
        layout->addWidget(buttons[i]);
    }
    if (auto chosen = chosenLanguage(readLanguageFile(platform))) buttons[*chosen]->setEnabled(false);

    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QObject::connect(buttons[i], &QPushButton::clicked, content,
                         [=, &myWindow] { onLanguageTapped(i, buttons, myWindow, platform, restart); });
    }
    return content;
}

}  // namespace quorvane::gui
