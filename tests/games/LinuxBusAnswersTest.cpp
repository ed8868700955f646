#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "Platform/SystemBus.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;

// A listening socket at `path`: connections are taken by the kernel, none answered.
int listenAt(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct BusAnswers : ::testing::Test {
    testing::TempFolder folder;
    std::string socket = (folder.path() / "bus").string();
    std::string address = "unix:path=" + socket;
};

TEST_F(BusAnswers, NoServerThereIsNoAnswer) { EXPECT_FALSE(busAnswers(address, 5s)); }

// The limit is the probe's own: a server that takes the connection and says nothing
// never holds the caller past it.
TEST_F(BusAnswers, AServerThatNeverRepliesIsNoAnswer) {
    const int server = listenAt(socket);
    ASSERT_GE(server, 0);
    EXPECT_FALSE(busAnswers(address, 100ms));
    ::close(server);
}

TEST_F(BusAnswers, AServerThatRepliesAnswers) {
    const int server = listenAt(socket);
    ASSERT_GE(server, 0);
    std::thread replier([server] {
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0) return;
        char first[64];
        if (::recv(client, first, sizeof first, 0) > 0) ::send(client, "REJECTED EXTERNAL\r\n", 19, MSG_NOSIGNAL);
        ::close(client);
    });
    EXPECT_TRUE(busAnswers(address, 30s));
    replier.join();
    ::close(server);
}

TEST_F(BusAnswers, AnAddressWithoutAUnixSocketIsNotAsked) { EXPECT_TRUE(busAnswers("tcp:host=localhost,port=1", 1ms)); }

}  // namespace
}  // namespace quorvane
