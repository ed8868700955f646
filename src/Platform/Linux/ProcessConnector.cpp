#include "Platform/Linux/ProcessConnector.hpp"

#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace quorvane {
namespace {

// Processors beyond this many are not counted (their events are still told).
constexpr std::uint32_t kCountedProcessors = 8192;
constexpr std::size_t kAnswersKept = 8;
constexpr std::size_t kEventStart = NLMSG_HDRLEN + sizeof(cn_msg);
// Enough for any connector message of the process events.
constexpr std::size_t kMessageBytes = 256;

std::string errorText(int code) { return std::strerror(code); }

// The process ids of an event, which the kernel places after its kind, processor and
// time, each field read where the layout puts it.
struct EventFields {
    std::uint32_t what = 0;
    std::uint32_t processor = 0;
    std::uint64_t at = 0;
    const std::byte* data = nullptr;
    std::size_t dataSize = 0;

    std::int32_t pidAt(std::size_t index) const {
        std::int32_t pid = -1;
        if ((index + 1) * sizeof pid <= dataSize) std::memcpy(&pid, data + index * sizeof pid, sizeof pid);
        return pid;
    }
};

// The thread's and the process's id, for the events that give them first.
std::optional<std::int32_t> processOfMainThread(const EventFields& fields, std::size_t threadIndex) {
    const std::int32_t thread = fields.pidAt(threadIndex), process = fields.pidAt(threadIndex + 1);
    if (process <= 0 || thread != process) return std::nullopt;
    return process;
}

std::optional<ProcessEvent> eventOf(const EventFields& fields) {
    using Kind = ProcessEvent::Kind;
    switch (fields.what) {
    case proc_event::PROC_EVENT_FORK:
        // parent pid, parent tgid, child pid, child tgid: a thread shares its tgid.
        if (auto made = processOfMainThread(fields, 2)) return ProcessEvent{Kind::Made, *made, fields.at};
        return std::nullopt;
    case proc_event::PROC_EVENT_EXEC: {
        // After an exec the thread that ran it is the process's main thread.
        const std::int32_t process = fields.pidAt(1);
        if (process > 0) return ProcessEvent{Kind::Changed, process, fields.at};
        return std::nullopt;
    }
    case proc_event::PROC_EVENT_COMM:
    case proc_event::PROC_EVENT_UID:
        if (auto changed = processOfMainThread(fields, 0)) return ProcessEvent{Kind::Changed, *changed, fields.at};
        return std::nullopt;
    case proc_event::PROC_EVENT_EXIT:
        if (auto ended = processOfMainThread(fields, 0)) return ProcessEvent{Kind::Ended, *ended, fields.at};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Whether `procRoot` numbers processes as this process's own pid namespace does.
bool numbersAsOurs(const std::string& procRoot) {
    char target[32] = {};
    const auto length = ::readlink((procRoot + "/self").c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    pid_t pid = 0;
    auto [end, error] = std::from_chars(target, target + length, pid);
    return error == std::errc{} && end == target + length && pid == ::getpid();
}

}  // namespace

std::optional<std::uint32_t> ConnectorMessages::answer(std::uint32_t request) const {
    for (const auto& [acknowledged, error] : answers_)
        if (acknowledged == request + 1) return error;
    return std::nullopt;
}

void ConnectorMessages::restart() {
    lastSequence_.clear();
    answers_.clear();
}

bool ConnectorMessages::read(const std::byte* message, std::size_t size, std::vector<ProcessEvent>& events) {
    nlmsghdr header{};
    if (size < kEventStart) return true;
    std::memcpy(&header, message, sizeof header);
    if (header.nlmsg_len < kEventStart || header.nlmsg_len > size || header.nlmsg_type != NLMSG_DONE) return true;
    cn_msg connector{};
    std::memcpy(&connector, message + NLMSG_HDRLEN, sizeof connector);
    const std::size_t length = std::min<std::size_t>(connector.len, header.nlmsg_len - kEventStart);
    constexpr std::size_t kDataStart = offsetof(proc_event, event_data);
    if (connector.id.idx != CN_IDX_PROC || connector.id.val != CN_VAL_PROC || length < kDataStart) return true;

    const std::byte* event = message + kEventStart;
    EventFields fields;
    std::memcpy(&fields.what, event + offsetof(proc_event, what), sizeof fields.what);
    std::memcpy(&fields.processor, event + offsetof(proc_event, cpu), sizeof fields.processor);
    std::memcpy(&fields.at, event + offsetof(proc_event, timestamp_ns), sizeof fields.at);
    fields.data = event + kDataStart;
    fields.dataSize = length - kDataStart;

    bool unbroken = true;
    // Every event the kernel sends takes the next number of its processor's count;
    // older kernels answer a subscription outside the count, from no processor.
    if (fields.processor < kCountedProcessors) {
        if (lastSequence_.size() <= fields.processor) lastSequence_.resize(fields.processor + 1);
        auto& last = lastSequence_[fields.processor];
        unbroken = !last || connector.seq == *last + 1;
        last = connector.seq;
    }
    if (fields.what == proc_event::PROC_EVENT_NONE) {
        std::uint32_t error = 0;
        if (fields.dataSize >= sizeof error) std::memcpy(&error, fields.data, sizeof error);
        if (answers_.size() == kAnswersKept) answers_.erase(answers_.begin());
        answers_.emplace_back(connector.ack, error);
    } else if (auto told = eventOf(fields)) {
        events.push_back(*told);
    }
    return unbroken;
}

KernelProcessEvents::KernelProcessEvents(std::string procRoot, int receiveBufferBytes)
    : procRoot_(std::move(procRoot)), receiveBufferBytes_(receiveBufferBytes) {}

KernelProcessEvents::~KernelProcessEvents() { stop(); }

void KernelProcessEvents::refuse(std::string why) {
    stop();
    refusal_ = std::move(why);
}

bool KernelProcessEvents::subscribe(std::uint32_t operation, std::uint32_t request) {
    alignas(nlmsghdr) std::byte buffer[NLMSG_SPACE(sizeof(cn_msg) + sizeof operation)] = {};
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(sizeof(cn_msg) + sizeof operation));
    header.nlmsg_type = NLMSG_DONE;
    cn_msg connector{};
    connector.id.idx = CN_IDX_PROC;
    connector.id.val = CN_VAL_PROC;
    connector.seq = request;
    connector.ack = request;
    connector.len = sizeof operation;
    std::memcpy(buffer, &header, sizeof header);
    std::memcpy(buffer + NLMSG_HDRLEN, &connector, sizeof connector);
    std::memcpy(buffer + kEventStart, &operation, sizeof operation);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    const auto sent = ::sendto(socket_.get(), buffer, header.nlmsg_len, 0, reinterpret_cast<const sockaddr*>(&kernel),
                               sizeof kernel);
    return sent == static_cast<ssize_t>(header.nlmsg_len);
}

void KernelProcessEvents::start() {
    stop();
    if (!refusal_.empty()) return;
    FileDescriptor socket(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_CONNECTOR));
    if (!socket) return refuse("no process connector: " + errorText(errno));
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return refuse("the kernel keeps its process events from this process: " + errorText(errno));
    // Only a process that may listen gets here, and it may set its buffer beyond the
    // system's usual limit; the kernel's own limit is the fallback.
    const int bytes = receiveBufferBytes_;
    if (::setsockopt(socket.get(), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    socket_ = std::move(socket);
    messages_.restart();
    const auto request = static_cast<std::uint32_t>(::getpid()) * 2654435761u + ++requests_;
    if (!subscribe(PROC_CN_MCAST_LISTEN, request)) return refuse("the process connector took no subscription");
    // The kernel answers within the send, and only a process of the initial pid and
    // user namespaces: where no answer is queued now, none will come.
    std::vector<ProcessEvent> before;
    alignas(nlmsghdr) std::byte message[kMessageBytes];
    bool overflowed = false;
    while (!messages_.answer(request)) {
        const auto got = ::recv(socket_.get(), message, sizeof message, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == ENOBUFS) {
            overflowed = true;
            continue;
        }
        if (got < 0) break;
        messages_.read(message, static_cast<std::size_t>(got), before);
    }
    const auto answer = messages_.answer(request);
    // The answer may have been dropped with others in a storm of events: not for good.
    if (!answer && overflowed) return stop();
    if (!answer)
        return refuse("the kernel does not answer a subscription to its process events here "
                      "(another pid or network namespace, or a kernel without them)");
    if (*answer != 0)
        return refuse("the kernel refused its process events: " + errorText(static_cast<int>(*answer)));
    if (!numbersAsOurs(procRoot_))
        return refuse(procRoot_ + " does not number processes as the kernel's process events do");
}

void KernelProcessEvents::stop() {
    if (!socket_) return;
    // The kernel counts its listeners and tells no one once none is left.
    subscribe(PROC_CN_MCAST_IGNORE, ++requests_);
    socket_.reset();
}

ProcessEvents KernelProcessEvents::take() {
    ProcessEvents told;
    if (!socket_) return told;
    bool complete = true;
    alignas(nlmsghdr) std::byte message[kMessageBytes];
    for (int read = 0;; ++read) {
        if (read == kMessagesPerTake) {
            complete = false;
            break;
        }
        const auto got = ::recv(socket_.get(), message, sizeof message, 0);
        if (got >= 0) {
            complete = messages_.read(message, static_cast<std::size_t>(got), told.events) && complete;
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        if (errno == EINTR) continue;
        // The queue was full and the kernel dropped what came then.
        if (errno == ENOBUFS) {
            complete = false;
            continue;
        }
        // Anything else ends the subscription; the next start tries again.
        complete = false;
        socket_.reset();
        break;
    }
    told.complete = complete;
    return told;
}

}  // namespace quorvane
