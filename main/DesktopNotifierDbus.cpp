// Linux: the freedesktop notification service on the session bus, asked without waiting
// for its answer, so a slow or hung server never holds the window up.
#include <QDBusConnection>
#include <QDBusError>
#include <QFileInfo>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "Gui/DesktopNotifier.hpp"

namespace quorvane::gui {
namespace {

constexpr int kAnswerTimeoutMs = 10000;

// The user's session bus: the address the session gives, else the user's bus socket in
// the runtime folder. Never libdbus's own fallback, which would start a bus of its own
// for the display (and leave it running).
QDBusConnection sessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return QDBusConnection::sessionBus();
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QFileInfo::exists(socket))
        return QDBusConnection(QStringLiteral("no session bus"));
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=") + socket, QStringLiteral("quorvane-session"));
}

class DbusNotifier final : public DesktopNotifier {
public:
    using DesktopNotifier::DesktopNotifier;

protected:
    void send(const QString& title, const QString& body) override {
        QDBusConnection bus = sessionBus();
        if (!bus.isConnected()) {
            const QString why = bus.lastError().isValid() ? bus.lastError().message() : QStringLiteral("no session bus");
            return reportFailure(why);
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                           QStringLiteral("/org/freedesktop/Notifications"),
                                           QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's).
        call << QStringLiteral("Quorvane") << 0u << QStringLiteral("battery-caution") << title << body
             << QStringList() << QVariantMap() << -1;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
            const QDBusPendingReply<uint> reply = *answered;
            if (reply.isError()) reportFailure(reply.error().message());
            answered->deleteLater();
        });
    }
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeDesktopNotifier(const TranslationTable& resourceLanguage, Console& console) {
    return std::make_unique<DbusNotifier>(resourceLanguage, console);
}

}  // namespace quorvane::gui
