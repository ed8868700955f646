// A status-notifier watcher for the end-to-end tests: owns org.kde.StatusNotifierWatcher
// on the session bus it is given, says a host is there (so Qt puts its tray icons on the
// bus), and appends the service of every item registered, one a line, to the file named
// by its argument.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

// Answers D-Bus calls for the watcher's interface through one virtual object, whose handleMessage
// sorts them by interface and member. Registered items go to a list, which the property replies
// read back, and to the log file. main claims the path and the name, prints a ready line and then
// serves calls from the event loop.
const QString kInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

class Watcher final : public QDBusVirtualObject {
public:
    explicit Watcher(QString logPath) : log_(std::move(logPath)) {}

    QString introspect(const QString&) const override {
        // Nothing derives this text from handleMessage, so the two have to be kept in step by
        // hand.
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }

    // True means the call has been dealt with here, so each such branch sends its reply first.
    // False leaves the answer to Qt, which sends the caller an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            if (member == QLatin1String("Get") && message.arguments().size() == 2) {
                // Get takes the interface name and then the property name, hence index 1. The
                // QDBusVariant wrapper is needed because the call's result type is a variant, not
                // the bare value.
                connection.send(message.createReply(
                    QVariant::fromValue(QDBusVariant(property(message.arguments()[1].toString())))));
                return true;
            }
            if (member == QLatin1String("GetAll")) {
                QVariantMap all;
                for (const char* name :
                     {"RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered", "ProtocolVersion"})
                    all.insert(QLatin1String(name), property(QLatin1String(name)));
                connection.send(message.createReply(all));
                return true;
            }
            // Other property calls, such as Set, are not handled.
            return false;
        }
        if (member == QLatin1String("RegisterStatusNotifierItem") && message.arguments().size() == 1) {
            // The item's own service name, or a path on the caller's connection.
            QString service = message.arguments()[0].toString();
            // A caller that passes "/StatusNotifierItem" is logged under its connection's unique
            // name, of the form ":1.42".
            if (service.startsWith('/')) service = message.service();
            items_ << service;
            // Opened and closed for each item, so the line is written out before the caller gets
            // its reply.
            if (log_.open(QIODevice::WriteOnly | QIODevice::Append)) {
                log_.write((service + '\n').toUtf8());
                log_.close();
            }
            connection.send(message.createReply());
            return true;
        }
        if (member == QLatin1String("RegisterStatusNotifierHost")) {
            // Nothing to record: the host property is true from the start.
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    // The value types have to match the introspection text: bool for b, int for i, string list for
    // as.
    QVariant property(const QString& name) const {
        if (name == QLatin1String("IsStatusNotifierHostRegistered")) return true;
        if (name == QLatin1String("ProtocolVersion")) return 0;
        if (name == QLatin1String("RegisteredStatusNotifierItems")) return items_;
        return {};
    }

    QFile log_;
    QStringList items_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: StatusNotifierWatcher LOG\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher{QString::fromLocal8Bit(argv[1])};
    // The object comes before the name, so a client that sees the name appear finds the object
    // already answering.
    if (!bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher) ||
        !bus.registerService(kInterface)) {
        std::fprintf(stderr, "StatusNotifierWatcher: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks; unflushed, the line would not reach a waiting parent
    // while the event loop runs.
    std::fflush(stdout);
    return application.exec();
}
