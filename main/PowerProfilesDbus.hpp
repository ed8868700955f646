#pragma once
// The power profile holder's side on its bus thread (PowerProfilesDbus.cpp): the calls
// to power-profiles-daemon and the signal by which it ends a hold itself.
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "Platform/SystemBus.hpp"
#include "Platform/PowerProfileHolder.hpp"

namespace quorvane::gui::profiles {

constexpr int kAnswerTimeoutMs = 5000;
constexpr std::chrono::milliseconds kBusProbeLimit{1000};
// The release at close waits this long at most, on the bus thread.
constexpr int kCloseReleaseTimeoutMs = 1000;
inline const QString kConnectionName = QStringLiteral("quorvane-power-profiles");

struct Service {
    const char* name;
    const char* path;
};
// The daemon's first name, which it still owns, then the one newer versions took.
constexpr std::array<Service, 2> kServices{{
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
}};

inline bool noSuchService(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::UnknownObject ||
           error.type() == QDBusError::UnknownInterface || error.type() == QDBusError::UnknownMethod;
}

// Lives on the bus thread; every member runs there.
class BusWorker : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(PowerProfileEvent)>;
    explicit BusWorker(Report report) : report_(std::move(report)) {}

    void hold(const QString& profile, const QString& reason) {
        release();
        profile_ = profile;
        reason_ = reason;
        ask(0, ++generation_);
    }

    void release() {
        ++generation_;
        if (!cookie_) return;
        sendRelease(*cookie_, std::nullopt);
        forgetHold();
    }

    // At close: the release reaches the service before the connection goes.
    void releaseAndDisconnect() {
        ++generation_;
        if (cookie_) sendRelease(*cookie_, kCloseReleaseTimeoutMs);
        forgetHold();
        if (connected_) QDBusConnection::disconnectFromBus(kConnectionName);
        connected_ = false;
    }

private slots:
    void profileReleased(uint cookie) {
        if (!cookie_ || *cookie_ != cookie) return;
        forgetHold();
        report_({PowerProfileEvent::Kind::Dropped, profile_.toStdString(), {}});
    }

private:
    // A bus that takes the connection and never answers is never handed to Qt, whose
    // one connecting thread it would hold up, with every other bus and the program's end.
    QDBusConnection bus() {
        if (connected_) return QDBusConnection(kConnectionName);
        if (!busAnswers(systemBusAddress(), kBusProbeLimit)) return QDBusConnection(kConnectionName);
        connected_ = true;
        return QDBusConnection::connectToBus(QDBusConnection::SystemBus, kConnectionName);
    }

    void ask(std::size_t service, std::uint64_t generation) {
        QDBusConnection connection = bus();
        if (!connection.isConnected()) {
            const QDBusError error = connection.lastError();
            return unavailable(error.isValid() ? error.message() : QStringLiteral("the system bus does not answer"));
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(kServices[service].name), QString::fromLatin1(kServices[service].path),
            QString::fromLatin1(kServices[service].name), QStringLiteral("HoldProfile"));
        call << profile_ << reason_ << QStringLiteral("Quorvane");
        auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, kAnswerTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, service, generation](QDBusPendingCallWatcher* answered) {
                    answered->deleteLater();
                    const QDBusPendingReply<uint> reply = *answered;
                    answer(service, generation, reply);
                });
    }

    void answer(std::size_t service, std::uint64_t generation, const QDBusPendingReply<uint>& reply) {
        if (reply.isError()) {
            if (generation != generation_) return;
            if (noSuchService(reply.error()) && service + 1 < kServices.size()) return ask(service + 1, generation);
            if (noSuchService(reply.error())) return unavailable(reply.error().message());
            return report_(
                {PowerProfileEvent::Kind::HoldFailed, profile_.toStdString(), reply.error().message().toStdString()});
        }
        // Released or asked anew while the answer was on its way.
        if (generation != generation_) return sendRelease(reply.value(), std::nullopt, service);
        cookie_ = reply.value();
        service_ = service;
        bus().connect(QString::fromLatin1(kServices[service].name), QString::fromLatin1(kServices[service].path),
                      QString::fromLatin1(kServices[service].name), QStringLiteral("ProfileReleased"), this,
                      SLOT(profileReleased(uint)));
        report_({PowerProfileEvent::Kind::Held, profile_.toStdString(), {}});
    }

    // Without a timeout the answer is not waited for.
    void sendRelease(uint cookie, std::optional<int> timeoutMs, std::optional<std::size_t> service = std::nullopt) {
        const Service& to = kServices[service.value_or(service_)];
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(to.name), QString::fromLatin1(to.path),
                                                           QString::fromLatin1(to.name),
                                                           QStringLiteral("ReleaseProfile"));
        call << cookie;
        QDBusConnection connection = bus();
        if (timeoutMs) connection.call(call, QDBus::Block, *timeoutMs);
        else connection.send(call);
    }

    void forgetHold() {
        if (!cookie_) return;
        bus().disconnect(QString::fromLatin1(kServices[service_].name), QString::fromLatin1(kServices[service_].path),
                         QString::fromLatin1(kServices[service_].name), QStringLiteral("ProfileReleased"), this,
                         SLOT(profileReleased(uint)));
        cookie_.reset();
    }

    void unavailable(const QString& why) {
        if (saidUnavailable_) return;
        saidUnavailable_ = true;
        report_({PowerProfileEvent::Kind::Unavailable, profile_.toStdString(), why.toStdString()});
    }

    Report report_;
    bool connected_ = false;
    bool saidUnavailable_ = false;
    QString profile_;
    QString reason_;
    std::optional<uint> cookie_;
    std::size_t service_ = 0;
    // Counts every hold and release; an answer to an earlier one is released at once.
    std::uint64_t generation_ = 0;
};

}  // namespace quorvane::gui::profiles
