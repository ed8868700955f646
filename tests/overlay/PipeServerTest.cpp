// The Linux pipe server against real sockets, reached through the Linux pipe client.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "Platform/Linux/PipeClient.hpp"
#include "Platform/Linux/PipeServer.hpp"
#include "Platform/PipeName.hpp"
#include "support/ChildProcess.hpp"
#include "support/PipeKnocks.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using testing::Child;
using testing::TempFolder;

unsigned myUid() { return static_cast<unsigned>(::getuid()); }

// Polls `done` every 10 ms until it holds or `limit` passed.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

using Knocks = quorvane::testing::PipeKnocks;

class LinuxPipeServerTest : public ::testing::Test {
protected:
    TempFolder runtime;
    PipeEnvironment environment{runtime.path().string(), "/tmp", myUid()};
    LinuxPipeServer server{environment};
    LinuxPipeClient client{environment};
    const std::string name = "quorvane-test";
    Knocks knocks;
    std::string address() const { return runtime.file(name); }
    Result<std::unique_ptr<ServedPipe>> serve(LeftoverSocket leftover = LeftoverSocket::Refuse) {
        return server.serve(name, leftover, knocks.callback());
    }
};

TEST_F(LinuxPipeServerTest, EachClientIsReportedOnTheServersOwnThread) {
    auto served = serve();
    ASSERT_TRUE(served.ok()) << *served.error;
    for (int expected = 1; expected <= 2; ++expected) {
        auto opened = client.open(name, ::getpid());
        ASSERT_TRUE(opened.ok()) << *opened.error;
        EXPECT_TRUE(waitUntil([&] { return knocks.count == expected; })) << knocks.count;
    }
    EXPECT_NE(knocks.lastThread(), std::this_thread::get_id());
}

TEST_F(LinuxPipeServerTest, TheSocketIsThisUsersOnlyAndGoesWhenServingStops) {
    // The fallback folder, which the server makes, as well as the socket in it.
    TempFolder temp;
    const PipeEnvironment fallback{std::nullopt, temp.path().string(), myUid()};
    LinuxPipeServer fallbackServer{fallback};
    auto served = fallbackServer.serve(name, LeftoverSocket::Refuse, knocks.callback());
    ASSERT_TRUE(served.ok()) << *served.error;
    const std::string folder = fallbackPipeFolder(fallback);
    const std::string socket = folder + "/" + name;
    struct stat status {};
    ASSERT_EQ(::lstat(socket.c_str(), &status), 0) << socket;
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_uid, myUid());
    EXPECT_EQ(status.st_mode & 07777u, 0600u);
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0) << folder;
    EXPECT_EQ(status.st_mode & 07777u, 0700u);
    served.value.reset();
    EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST_F(LinuxPipeServerTest, ANameAnotherProcessServesIsRefusedAndLeftToIt) {
    Child squatter = Child::listening(address());
    ASSERT_GT(squatter.pid(), 0) << "the squatter does not listen";
    for (LeftoverSocket leftover : {LeftoverSocket::Refuse, LeftoverSocket::Remove}) {
        auto served = serve(leftover);
        ASSERT_FALSE(served.ok());
        EXPECT_EQ(*served.error, servedAlreadyText(address()));
        EXPECT_TRUE(pipeServerAnswers(address())) << "the squatter's socket was taken from it";
    }
}

// A socket file a server that ended left behind (bound, never removed), or any file.
void leaveSocketFile(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0) << std::strerror(errno);
    ::close(fd);
}
void leavePlainFile(const std::string& path) { std::ofstream(path) << "left"; }

struct LeftoverCase {
    const char* what;
    void (*leave)(const std::string& path);
    LeftoverSocket leftover;
    bool serves;
};

class LeftoverFiles : public LinuxPipeServerTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverFiles, AFileNobodyServesIsReplacedOnlyWhenTheCallerMay) {
    GetParam().leave(address());
    auto served = serve(GetParam().leftover);
    if (!GetParam().serves) {
        ASSERT_FALSE(served.ok());
        EXPECT_EQ(*served.error, "cannot serve " + address() + ": a file nobody serves is in its place");
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(address())));
        return;
    }
    ASSERT_TRUE(served.ok()) << *served.error;
    auto opened = client.open(name, ::getpid());
    ASSERT_TRUE(opened.ok()) << *opened.error;
    EXPECT_TRUE(waitUntil([&] { return knocks.count == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftoverFiles,
                         ::testing::Values(LeftoverCase{"SocketKept", leaveSocketFile, LeftoverSocket::Refuse, false},
                                           LeftoverCase{"SocketRemoved", leaveSocketFile, LeftoverSocket::Remove, true},
                                           LeftoverCase{"FileKept", leavePlainFile, LeftoverSocket::Refuse, false},
                                           LeftoverCase{"FileRemoved", leavePlainFile, LeftoverSocket::Remove, true}),
                         [](const auto& test) { return std::string(test.param.what); });

// Nobody ever connects: the serving thread sits in poll until the stop wakes it.
TEST_F(LinuxPipeServerTest, StoppingWhileWaitingForAClientReturnsAndNothingIsReportedAfter) {
    auto served = serve();
    ASSERT_TRUE(served.ok()) << *served.error;
    EXPECT_TRUE(quorvane::testing::stopsWithin(std::move(served.value), 30s)) << "stopping still waited after 30 s";
    EXPECT_FALSE(client.open(name, ::getpid()).ok());
    EXPECT_EQ(knocks.count, 0);
}

}  // namespace
}  // namespace quorvane
