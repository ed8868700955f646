// Windows: the system's notification, shown as the message of the program's lasting tray
// icon, or of one that appears for it when there is none. Without a notification area
// the message has nowhere to go.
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
        if (QSystemTrayIcon* lasting = trayIcon(); lasting != nullptr && lasting->isVisible()) {
            lasting->showMessage(title, body, QSystemTrayIcon::Warning, kShownMs);
            return;
        }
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
