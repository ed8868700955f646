// Linux: the freedesktop notification service on the session bus, asked without waiting
// for its answer, so a slow or hung server never holds the window up.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "Gui/DesktopNotifier.hpp"

namespace quorvane::gui {
namespace {

constexpr int kAnswerTimeoutMs = 10000;

class DbusNotifier final : public DesktopNotifier {
public:
    using DesktopNotifier::DesktopNotifier;

protected:
    void send(const QString& title, const QString& body) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return reportFailure(bus.lastError().message());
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
