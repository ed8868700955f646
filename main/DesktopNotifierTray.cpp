// Windows: the system's notification, shown as the message of a tray icon that appears
// for it. Without a notification area the message has nowhere to go.
#include <QApplication>
#include <QSystemTrayIcon>

#include "Gui/DesktopNotifier.hpp"

namespace quorvane::gui {
namespace {

constexpr int kShownMs = 10000;

class TrayNotifier final : public DesktopNotifier {
public:
    using DesktopNotifier::DesktopNotifier;

protected:
    void send(const QString& title, const QString& body) override {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return reportFailure(QStringLiteral("no notification area"));
        if (icon_ == nullptr) {
            icon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
            icon_->setToolTip(QStringLiteral("Quorvane"));
        }
        icon_->show();
        icon_->showMessage(title, body, QSystemTrayIcon::Warning, kShownMs);
    }

private:
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeDesktopNotifier(const TranslationTable& resourceLanguage, Console& console) {
    return std::make_unique<TrayNotifier>(resourceLanguage, console);
}

}  // namespace quorvane::gui
