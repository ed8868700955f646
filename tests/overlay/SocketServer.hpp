#pragma once
// A minimal listening AF_UNIX socket standing in for the overlay program's server.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quorvane::testing {

class SocketServer {
public:
    explicit SocketServer(const std::string& path) : path_(path) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0)
            throw std::runtime_error("cannot listen on " + path + ": " + std::strerror(errno));
    }
    ~SocketServer() {
        closeClient();
        if (listener_ >= 0) ::close(listener_);
        ::unlink(path_.c_str());
    }
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Waits for a client; false when none came in time.
    bool accept(std::chrono::milliseconds timeout) {
        if (!readable(listener_, timeout)) return false;
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }

    // What arrives until `count` bytes are in, the writer closes, or `timeout` passes.
    std::string read(std::size_t count, std::chrono::milliseconds timeout) {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (received.size() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readable(client_, left)) break;
            char buffer[4096];
            const std::size_t want = std::min(sizeof buffer, count - received.size());
            ssize_t got = ::read(client_, buffer, want);
            if (got <= 0) break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
        return received;
    }

    void closeClient() {
        if (client_ >= 0) ::close(client_);
        client_ = -1;
    }

private:
    static bool readable(int fd, std::chrono::milliseconds timeout) {
        pollfd watched{fd, POLLIN, 0};
        return ::poll(&watched, 1, static_cast<int>(timeout.count())) > 0;
    }

    std::string path_;
    int listener_ = -1;
    int client_ = -1;
};

}  // namespace quorvane::testing
