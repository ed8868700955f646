#include "Platform/Linux/PipeClient.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvane {
namespace {

using Clock = std::chrono::steady_clock;

class SocketConnection final : public PipeConnection {
public:
    SocketConnection(int fd, std::string address, std::chrono::milliseconds stallLimit)
        : fd_(fd), address_(std::move(address)), stallLimit_(stallLimit) {}
    ~SocketConnection() override { ::close(fd_); }
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // MSG_NOSIGNAL turns a vanished reader into EPIPE instead of a SIGPIPE. A reader that
    // takes nothing for the stall limit while the buffer is full counts as gone, so a
    // stop request never waits on a write for longer than that.
    Error write(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent >= 0) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return "write " + address_ + ": " + std::strerror(errno);
            if (!waitForRoom()) return stalledWriteText(address_, stallLimit_);
        }
        return std::nullopt;
    }

private:
    bool waitForRoom() const {
        const auto deadline = Clock::now() + stallLimit_;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd watched{fd_, POLLOUT, 0};
            int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
            if (ready > 0) return true;  // room, or an error the next send reports
            if (ready < 0 && errno != EINTR) return true;
        }
    }

    int fd_;
    std::string address_;
    std::chrono::milliseconds stallLimit_;
};

using OpenResult = Result<std::unique_ptr<PipeConnection>>;

// Another user's program listening at our address is not our overlay.
Error checkPeer(int fd, const std::string& address, unsigned userId) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return "connect " + address + ": cannot tell who serves it: " + std::strerror(errno);
    if (peer.uid != userId)
        return "connect " + address + ": refused, the server runs as user " + std::to_string(peer.uid) +
               ", not as user " + std::to_string(userId);
    return std::nullopt;
}

// Non-blocking, so a server that never accepts (a full backlog) fails at once.
OpenResult connectTo(const std::string& address, unsigned userId, std::chrono::milliseconds stallLimit) {
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    std::memcpy(socketAddress.sun_path, address.c_str(), address.size() + 1);

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return OpenResult::failure(std::string("socket: ") + std::strerror(errno));
    auto fail = [fd](std::string text) {
        ::close(fd);
        return OpenResult::failure(std::move(text));
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) != 0)
        return fail("connect " + address + ": " + std::strerror(errno));
    if (auto refused = checkPeer(fd, address, userId)) return fail(*refused);
    return OpenResult::success(std::make_unique<SocketConnection>(fd, address, stallLimit));
}

}  // namespace

LinuxPipeClient::LinuxPipeClient(PipeEnvironment environment, std::chrono::milliseconds stallLimit)
    : environment_(std::move(environment)), stallLimit_(stallLimit) {}

Result<std::unique_ptr<PipeConnection>> LinuxPipeClient::open(const std::string& name, std::int32_t) {
    auto address = environment_ ? localPipeAddress(name, PipeRole::Client, *environment_)
                                : localPipeAddress(name, PipeRole::Client);
    if (!address.ok()) return OpenResult::failure(*address.error);
    const unsigned userId = environment_ ? environment_->userId : static_cast<unsigned>(::getuid());
    return connectTo(address.value, userId, stallLimit_);
}

}  // namespace quorvane
