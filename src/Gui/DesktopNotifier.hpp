#pragma once
// The desktop's own notifications, for what the user must hear while a game covers the
// window. One implementation per OS, chosen by the executable's build (main/): on Linux
// org.freedesktop.Notifications.Notify on the session bus, on Windows a tray icon's
// message. A desktop that takes no notification costs one line on standard error.
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QString>

#include <memory>

#include "Platform/Console.hpp"
#include "Translations/Notice.hpp"

namespace quorvane::gui {

class DesktopNotifier : public QObject {
public:
    DesktopNotifier(const TranslationTable& resourceLanguage, Console& console)
        : resourceLanguage_(resourceLanguage), console_(console) {}

    // Hands a notice over from any thread; it is sent from the GUI thread, in order.
    // The notifier must outlive the threads that hold the sink.
    NoticeSink sink();
    // Sends the notice in the table's language, titled "Quorvane". GUI thread only.
    void notify(const Notice& notice);
    // The program's lasting tray icon, for a notifier that shows its messages through one.
    void useTrayIcon(QSystemTrayIcon* icon) { trayIcon_ = icon; }

protected:
    virtual void send(const QString& title, const QString& body) = 0;
    // The line on standard error saying why a notification did not go out.
    void reportFailure(const QString& why);
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }

private:
    const TranslationTable& resourceLanguage_;
    Console& console_;
    QPointer<QSystemTrayIcon> trayIcon_;
};

// This OS's notifier.
std::unique_ptr<DesktopNotifier> makeDesktopNotifier(const TranslationTable& resourceLanguage, Console& console);

}  // namespace quorvane::gui
