// Linux: the freedesktop notification service on the session bus. The connection and the
// call are made on a thread of the notifier's own, started with the first notification,
// each after a bounded probe of the bus: a bus that stopped answering since the start
// costs a line on standard error, never a frozen window.
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Gui/DesktopNotifier.hpp"
#include "Platform/SessionBus.hpp"

namespace quorvane::gui {
namespace {

constexpr int kAnswerTimeoutMs = 10000;

class DbusNotifier final : public DesktopNotifier {
public:
    using DesktopNotifier::DesktopNotifier;
    DbusNotifier(const DbusNotifier&) = delete;
    DbusNotifier& operator=(const DbusNotifier&) = delete;
    ~DbusNotifier() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (worker_.joinable()) worker_.join();
    }

protected:
    void send(const QString& title, const QString& body) override {
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back({title, body});
            if (!worker_.joinable()) worker_ = std::thread([this] { deliverInTurn(); });
        }
        wake_.notify_one();
    }

private:
    struct Message {
        QString title;
        QString body;
    };

    void deliverInTurn() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            const Message message = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            deliver(message);
            lock.lock();
        }
    }

    void deliver(const Message& message) {
        if (!sessionBusAnswers()) return reportFailure(QStringLiteral("the session bus does not answer"));
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            const QString why = bus.lastError().isValid() ? bus.lastError().message()
                                                          : QStringLiteral("no session bus");
            return reportFailure(why);
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's).
        call << QStringLiteral("Quorvane") << 0u << QStringLiteral("battery-caution") << message.title << message.body
             << QStringList() << QVariantMap() << -1;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage) reportFailure(reply.errorMessage());
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Message> waiting_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeDesktopNotifier(const TranslationTable& resourceLanguage, Console& console) {
    return std::make_unique<DbusNotifier>(resourceLanguage, console);
}

}  // namespace quorvane::gui
