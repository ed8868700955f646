#pragma once
// One running Quorvane per user and data tree. The first start holds a lock file and
// serves a local pipe; a later start finds the lock held by a live process, connects
// and so asks the running one to come to the front, then ends. A lock left by a crashed
// instance, in this PID namespace or another, is no longer held and is taken over.
#include <QLockFile>
#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "Platform/InstanceAddress.hpp"
#include "Platform/PipeClient.hpp"
#include "Platform/PipeServer.hpp"

namespace quorvane::gui {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,        // this process holds the claim
        AnotherRuns,  // the running instance was asked to come to the front
        Unavailable,  // no claim could be made or checked; failure() says why
    };

    // The holder serves through `server`, a later start asks it through `client`; both
    // must outlive this object.
    SingleInstance(const InstanceAddress& address, PipeClient& client, PipeServer& server, QObject* parent = nullptr);
    ~SingleInstance() override;

    // `patience`: how long a live holder may take to answer (it may still be starting).
    Outcome claim(std::chrono::milliseconds patience = std::chrono::seconds(10));
    const std::string& failure() const { return failure_; }
    // Gives the claim up so a new instance can take it: stops serving, removes the lock.
    void release();

signals:
    // On the GUI thread (queued from the server's), once per later start; starts that
    // come while one is still queued are the same request.
    void raiseRequested();

private:
    bool serve();
    bool askRunningToRaise();

    std::string pipeName_;
    PipeClient& client_;
    PipeServer& server_;
    QLockFile lock_;
    std::unique_ptr<ServedPipe> served_;
    std::atomic<bool> raisePending_{false};
    std::string failure_;
};

}  // namespace quorvane::gui
