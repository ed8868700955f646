#include "Platform/Linux/PipeClient.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvane {
namespace {

class SocketConnection final : public PipeConnection {
public:
    SocketConnection(int fd, std::string address) : fd_(fd), address_(std::move(address)) {}
    ~SocketConnection() override { ::close(fd_); }
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // MSG_NOSIGNAL turns a vanished reader into EPIPE instead of a SIGPIPE.
    Error write(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR) continue;
                return "write " + address_ + ": " + std::strerror(errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return std::nullopt;
    }

private:
    int fd_;
    std::string address_;
};

using OpenResult = Result<std::unique_ptr<PipeConnection>>;

OpenResult connectTo(const std::string& address) {
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    std::memcpy(socketAddress.sun_path, address.c_str(), address.size() + 1);

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return OpenResult::failure(std::string("socket: ") + std::strerror(errno));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) != 0) {
        std::string text = "connect " + address + ": " + std::strerror(errno);
        ::close(fd);
        return OpenResult::failure(std::move(text));
    }
    return OpenResult::success(std::make_unique<SocketConnection>(fd, address));
}

}  // namespace

Result<std::unique_ptr<PipeConnection>> LinuxPipeClient::open(const std::string& name, std::int32_t) {
    auto address = environment_ ? localPipeAddress(name, PipeRole::Client, *environment_)
                                : localPipeAddress(name, PipeRole::Client);
    if (!address.ok()) return OpenResult::failure(*address.error);
    return connectTo(address.value);
}

}  // namespace quorvane
