#pragma once
// The kernel's process events (the netlink connector's proc events), where this process
// may hear them: it needs CAP_NET_ADMIN in the initial user namespace and must run in
// the initial pid namespace, whose ids the events give. The kernel answers a
// subscription only then, so a source is trusted only once it has seen the answer to
// its own, and only for a /proc that numbers processes as the kernel's events do.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Linux/FileDescriptor.hpp"
#include "Platform/Linux/ProcessEvents.hpp"

namespace quorvane {

// Reads the connector's messages one by one: the events of processes (a thread's are
// left out), the answer to a subscription, and breaks in the kernel's count of events,
// which it numbers one by one on each processor.
class ConnectorMessages {
public:
    // The answer to the subscription whose acknowledgement number was `request`: the
    // kernel's error number, 0 when it took it.
    std::optional<std::uint32_t> answer(std::uint32_t request) const;
    // Appends the event `message` tells, if it tells one of a process; false when it
    // shows that events were lost before it.
    bool read(const std::byte* message, std::size_t size, std::vector<ProcessEvent>& events);
    // Counts anew from the next message of each processor.
    void restart();

private:
    std::vector<std::optional<std::uint32_t>> lastSequence_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> answers_;
};

class KernelProcessEvents final : public ProcessEventSource {
public:
    // Asked of the kernel for the socket's queue: more than a second of a busy
    // desktop's events (each takes under 1 KiB), and nothing while none is queued.
    static constexpr int kReceiveBufferBytes = 1 << 20;
    // Messages read by one take at most; more leave the take incomplete.
    static constexpr int kMessagesPerTake = 20000;

    // `procRoot` is the /proc the reader reads; its ids must be the kernel's. The queue
    // holds about `receiveBufferBytes` (tests give a small one).
    explicit KernelProcessEvents(std::string procRoot = "/proc", int receiveBufferBytes = kReceiveBufferBytes);
    ~KernelProcessEvents() override;
    KernelProcessEvents(const KernelProcessEvents&) = delete;
    KernelProcessEvents& operator=(const KernelProcessEvents&) = delete;

    void start() override;
    void stop() override;
    ProcessEvents take() override;

    // Why the kernel's events cannot be had here; empty while they can, or before the
    // first start. A refusal is for good: a process does not gain the right later.
    const std::string& refusal() const { return refusal_; }
    // Subscribed, and trusted: since the last start it has heard the kernel's answer.
    bool listening() const { return static_cast<bool>(socket_); }

private:
    void refuse(std::string why);
    bool subscribe(std::uint32_t operation, std::uint32_t request);

    std::string procRoot_;
    int receiveBufferBytes_;
    FileDescriptor socket_;
    ConnectorMessages messages_;
    std::string refusal_;
    std::uint32_t requests_ = 0;
};

}  // namespace quorvane
