// Linux: power-profiles-daemon on the system bus. Every call to the bus, the connection
// included, is made on a thread of its own, so a slow or hung bus never holds the window
// up; the answers come back to the GUI thread. The service ends a hold by itself when
// this program's connection goes, so a hold never outlives Quorvane.
#include "PowerProfilesDbus.hpp"

#include <QThread>

#include "PowerProfiles.hpp"

namespace quorvane::gui {
namespace {

constexpr unsigned long kCloseWaitMs = 2000;

class DbusProfileHolder final : public QObject, public PowerProfileHolder {
public:
    DbusProfileHolder() {
        worker_ = new profiles::BusWorker([this](PowerProfileEvent event) {
            QMetaObject::invokeMethod(
                this,
                [this, event] {
                    if (events_) events_(event);
                },
                Qt::QueuedConnection);
        });
        worker_->moveToThread(thread_);
        QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
        thread_->start();
    }

    ~DbusProfileHolder() override {
        QMetaObject::invokeMethod(
            worker_,
            [worker = worker_, thread = thread_] {
                worker->releaseAndDisconnect();
                thread->quit();
            },
            Qt::QueuedConnection);
        // A bus that hangs keeps its thread, which the process's end takes with it: a
        // running thread may not be destroyed.
        if (thread_->wait(kCloseWaitMs)) delete thread_;
    }

    void hold(const std::string& profile, const std::string& reason, PowerProfileEvents events) override {
        events_ = std::move(events);
        QMetaObject::invokeMethod(
            worker_,
            [worker = worker_, profile = QString::fromStdString(profile), reason = QString::fromStdString(reason)] {
                worker->hold(profile, reason);
            },
            Qt::QueuedConnection);
    }

    void release() override {
        QMetaObject::invokeMethod(
            worker_, [worker = worker_] { worker->release(); }, Qt::QueuedConnection);
    }

private:
    QThread* thread_ = new QThread;
    profiles::BusWorker* worker_ = nullptr;
    PowerProfileEvents events_;
};

}  // namespace

std::unique_ptr<PowerProfileHolder> makePowerProfileHolder() { return std::make_unique<DbusProfileHolder>(); }

}  // namespace quorvane::gui
