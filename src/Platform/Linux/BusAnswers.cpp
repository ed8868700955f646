#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/BusAddress.hpp"
#include "Platform/Linux/FileDescriptor.hpp"

namespace quorvane {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left before `deadline`, at least 0.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
    pollfd wanted{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&wanted, 1, msLeft(deadline));
        if (ready > 0) return (wanted.revents & events) != 0;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool fill(sockaddr_un& into, socklen_t& length, const UnixBusSocket& socket) {
    const std::size_t start = socket.abstract ? 1 : 0;
    if (start + socket.path.size() >= sizeof into.sun_path) return false;
    into.sun_family = AF_UNIX;
    std::memcpy(into.sun_path + start, socket.path.data(), socket.path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + socket.path.size() +
                                    (socket.abstract ? 0 : 1));
    return true;
}

// The client's first bytes: the credentials byte, then its authentication by the
// user's id, as every D-Bus client begins.
std::string authenticationLine() {
    const std::string uid = std::to_string(::getuid());
    std::string line("\0AUTH EXTERNAL ", 15);
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned char c : uid) {
        line.push_back(kHex[c >> 4]);
        line.push_back(kHex[c & 0xf]);
    }
    return line + "\r\n";
}

}  // namespace

bool busAnswers(std::string_view address, std::chrono::milliseconds limit) {
    const std::optional<UnixBusSocket> socket = unixSocketOf(address);
    if (!socket) return true;
    sockaddr_un peer{};
    socklen_t length = 0;
    if (!fill(peer, length, *socket)) return false;
    const auto deadline = Clock::now() + limit;
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) return false;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&peer), length) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) return false;
        if (!waitFor(fd.get(), POLLOUT, deadline)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
    }
    const std::string line = authenticationLine();
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t wrote = ::send(fd.get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<std::size_t>(wrote);
        } else if (wrote < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(fd.get(), POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    char reply[64];
    for (;;) {
        if (!waitFor(fd.get(), POLLIN, deadline)) return false;
        const ssize_t got = ::recv(fd.get(), reply, sizeof reply, 0);
        if (got > 0) return true;
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) return false;
    }
}

}  // namespace quorvane
