// A notification server for the end-to-end tests: owns org.freedesktop.Notifications on
// the session bus it is given and appends the summary and body of every Notify call, one
// line each (tab between), to the file named by its argument.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>

#include <cstdio>

namespace {

class Notifications final : public QDBusVirtualObject {
public:
    explicit Notifications(QString logPath) : log_(std::move(logPath)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QStringList{QStringLiteral("body")}));
            return true;
        }
        if (message.member() != QLatin1String("Notify") || message.arguments().size() < 8) return false;
        const QList<QVariant> arguments = message.arguments();
        if (log_.open(QIODevice::WriteOnly | QIODevice::Append)) {
            log_.write((arguments[3].toString() + '\t' + arguments[4].toString() + '\n').toUtf8());
            log_.close();
        }
        connection.send(message.createReply(QVariant::fromValue(++sent_)));
        return true;
    }

private:
    QFile log_;
    uint sent_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: NotificationServer LOG\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Notifications notifications{QString::fromLocal8Bit(argv[1])};
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "NotificationServer: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
