#include "Shell/SingleInstance.hpp"

#include <QDeadlineTimer>
#include <QThread>

#include "Gui/GuiThread.hpp"

namespace quorvane::gui {

SingleInstance::SingleInstance(const InstanceAddress& address, PipeClient& client, PipeServer& server, QObject* parent)
    : QObject(parent), pipeName_(address.pipeName), client_(client), server_(server),
      lock_(QString::fromStdString(address.lockFile)) {
    // Held for the whole run: stale only when the process that wrote it is gone.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { release(); }

SingleInstance::Outcome SingleInstance::claim(std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (lock_.tryLock()) {
            if (serve()) return Outcome::First;
            // Nobody could reach us through the name, so a later start must not wait
            // for this process to answer: it finds the lock free and fails to serve too.
            lock_.unlock();
            return Outcome::Unavailable;
        }
        if (lock_.error() != QLockFile::LockFailedError) {
            failure_ = "cannot create the lock file " + lock_.fileName().toStdString();
            return Outcome::Unavailable;
        }
        // The process id in the lock is the one its holder had in its own PID namespace,
        // so it may name a live process here (even this one) after the holder is gone.
        // The holder's own file lock, which the kernel drops when it ends in whatever
        // namespace, is the judge: the file goes only when nobody holds that lock.
        if (lock_.removeStaleLockFile()) continue;
        if (askRunningToRaise()) return Outcome::AnotherRuns;
        if (deadline.hasExpired()) {
            qint64 pid = 0;
            QString host, application;
            lock_.getLockInfo(&pid, &host, &application);
            failure_ = "the running instance (process " + std::to_string(pid) + " in its namespace) does not answer";
            return Outcome::Unavailable;
        }
        // The holder took the lock but is not serving yet.
        QThread::msleep(50);
    }
}

// Another process serving the name already is refused, not shared: a later start would
// not reach us through it.
bool SingleInstance::serve() {
    // The lock is ours, so a socket file nobody answers at belongs to a dead instance.
    auto served = server_.serve(pipeName_, LeftoverSocket::Remove, [this] {
        // One raise waits on the GUI thread at a time: a flood of connections queues
        // nothing more, and the window answers between raises.
        if (raisePending_.exchange(true)) return;
        postToGui(this, [this] {
            raisePending_ = false;
            emit raiseRequested();
        });
    });
    if (!served.ok()) {
        failure_ = *served.error;
        return false;
    }
    served_ = std::move(served.value);
    return true;
}

// Through the pipe port: on Windows only the lock holder's own server is taken (a pipe
// name is machine-wide and anyone may serve it first), and it may identify this client
// but not act as it; on Linux only a server of this user. Connecting is the request.
bool SingleInstance::askRunningToRaise() {
    qint64 holder = 0;
    QString host, application;
    if (!lock_.getLockInfo(&holder, &host, &application)) return false;  // not written yet
    allowRunningInstanceToComeForward();
    return client_.open(pipeName_, static_cast<std::int32_t>(holder)).ok();
}

void SingleInstance::release() {
    served_.reset();  // before the lock: the socket file goes while the name is still ours
    if (lock_.isLocked()) lock_.unlock();
}

}  // namespace quorvane::gui
