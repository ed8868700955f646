#include "Platform/Linux/PipeServer.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include "Platform/Linux/FileDescriptor.hpp"
#include "Platform/PipeName.hpp"

namespace quorvane {
namespace {

using Served = Result<std::unique_ptr<ServedPipe>>;

class SocketListener final : public ServedPipe {
public:
    SocketListener(FileDescriptor listener, FileDescriptor wake, std::string address,
                   std::function<void()> onConnection)
        : listener_(std::move(listener)), wake_(std::move(wake)), address_(std::move(address)),
          onConnection_(std::move(onConnection)) {}

    ~SocketListener() override {
        const std::uint64_t one = 1;
        // An eventfd write fails only when the counter would overflow: it is awake anyway.
        [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
        thread_.join();
        ::unlink(address_.c_str());
    }

private:
    enum class Turn { Serve, Stop };

    void serve() {
        while (waitForClient() == Turn::Serve) {
            if (acceptWaiting() == Turn::Stop) return;
        }
    }

    Turn waitForClient() {
        for (;;) {
            pollfd watched[2] = {{listener_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return Turn::Stop;
            }
            if (watched[1].revents != 0) return Turn::Stop;
            if ((watched[0].revents & POLLIN) != 0) return Turn::Serve;
            if (watched[0].revents != 0) return Turn::Stop;  // the socket itself failed
        }
    }

    // Takes every client waiting, hanging up on each: connecting is the whole request.
    Turn acceptWaiting() {
        for (;;) {
            const int client = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ::close(client);
                onConnection_();
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return Turn::Serve;
            // Out of descriptors or memory for now: let the stop request in before trying
            // again, so the loop neither spins nor outlives a stop.
            pollfd wake{wake_.get(), POLLIN, 0};
            if (::poll(&wake, 1, 100) != 0) return Turn::Stop;
        }
    }

    FileDescriptor listener_;
    FileDescriptor wake_;
    std::string address_;
    std::function<void()> onConnection_;
    std::thread thread_{[this] { serve(); }};  // last: it starts once the rest is there
};

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);  // the length was checked by localPipeAddress
    return address;
}

bool bindTo(int fd, const std::string& path) {
    const sockaddr_un address = socketAddress(path);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// A file already at the address: a live server's, which is never taken from it, or one
// left by a server that ended, removed only when the caller may.
Error bindOverLeftover(int fd, const std::string& path, LeftoverSocket leftover) {
    if (pipeServerAnswers(path)) return servedAlreadyText(path);
    if (leftover == LeftoverSocket::Refuse) return "cannot serve " + path + ": a file nobody serves is in its place";
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return "cannot remove " + path + ": " + std::strerror(errno);
    if (!bindTo(fd, path)) return "bind " + path + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<ServedPipe>> LinuxPipeServer::serve(const std::string& name, LeftoverSocket leftover,
                                                           std::function<void()> onConnection) {
    auto address = environment_ ? localPipeAddress(name, PipeRole::Server, *environment_)
                                : localPipeAddress(name, PipeRole::Server);
    if (!address.ok()) return Served::failure(*address.error);
    const std::string& path = address.value;

    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.get() < 0) return Served::failure(std::string("socket: ") + std::strerror(errno));
    if (!bindTo(listener.get(), path)) {
        if (errno != EADDRINUSE) return Served::failure("bind " + path + ": " + std::strerror(errno));
        if (auto refused = bindOverLeftover(listener.get(), path, leftover)) return Served::failure(*refused);
    }
    // From here on the file is ours and goes with any failure.
    auto fail = [&path](std::string text) {
        ::unlink(path.c_str());
        return Served::failure(std::move(text));
    };
    // The folder is closed to others already; the socket is too, before any client may connect.
    if (::chmod(path.c_str(), 0600) != 0) return fail("chmod " + path + ": " + std::strerror(errno));
    if (::listen(listener.get(), SOMAXCONN) != 0) return fail("listen " + path + ": " + std::strerror(errno));
    FileDescriptor wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (wake.get() < 0) return fail(std::string("eventfd: ") + std::strerror(errno));
    return Served::success(
        std::make_unique<SocketListener>(std::move(listener), std::move(wake), path, std::move(onConnection)));
}

}  // namespace quorvane
