// The pipe address rule and the Linux pipe client against a real socket.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "Platform/Linux/PipeClient.hpp"
#include "Platform/PipeName.hpp"
#include "overlay/SocketServer.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using testing::SocketServer;
using testing::TempFolder;

unsigned myUid() { return static_cast<unsigned>(::getuid()); }

unsigned modeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777u;
}

std::size_t entriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

struct FolderCase {
    const char* name;
    std::optional<std::string> runtimeDir;
    std::string expected;
};

TEST(PipeAddressRule, PrefersAnAbsoluteRuntimeFolder) {
    const FolderCase cases[] = {
        {"runtime folder", "/run/user/1000", "/run/user/1000"},
        {"no runtime folder", std::nullopt, "/tmp/quorvane-1000"},
        {"empty runtime folder", "", "/tmp/quorvane-1000"},
        {"relative runtime folder", "run/user", "/tmp/quorvane-1000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chosenPipeFolder(PipeEnvironment{c.runtimeDir, "/tmp", 1000}), c.expected) << c.name;
    }
}

TEST(PipeAddressRule, WindowsNamesAPipeInThePipeNamespace) {
    EXPECT_EQ(windowsPipePath("MyPipe"), "\\\\.\\pipe\\MyPipe");
}

TEST(PipeAddressRule, RuntimeFolderIsUsedAsItIsAndNothingIsCreated) {
    TempFolder runtime;
    for (PipeRole role : {PipeRole::Client, PipeRole::Server}) {
        auto address = localPipeAddress("MyPipe", role, PipeEnvironment{runtime.path().string(), "/nonexistent", myUid()});
        ASSERT_TRUE(address.ok()) << *address.error;
        EXPECT_EQ(address.value, runtime.file("MyPipe"));
    }
    EXPECT_EQ(entriesIn(runtime.path().string()), 0u);
}

TEST(PipeAddressRule, ServerCreatesAPrivateFallbackFolderAndClientCreatesNothing) {
    TempFolder temp;
    const PipeEnvironment environment{std::nullopt, temp.path().string(), myUid()};
    const std::string folder = temp.file("quorvane-") + std::to_string(myUid());

    auto beforeServer = localPipeAddress("MyPipe", PipeRole::Client, environment);
    EXPECT_FALSE(beforeServer.ok());
    EXPECT_FALSE(std::filesystem::exists(folder));

    auto server = localPipeAddress("MyPipe", PipeRole::Server, environment);
    ASSERT_TRUE(server.ok()) << *server.error;
    EXPECT_EQ(server.value, folder + "/MyPipe");
    EXPECT_EQ(modeOf(folder), 0700u);

    auto client = localPipeAddress("MyPipe", PipeRole::Client, environment);
    ASSERT_TRUE(client.ok()) << *client.error;
    EXPECT_EQ(client.value, server.value);
}

TEST(PipeAddressRule, RefusesAFallbackFolderOthersCouldUse) {
    TempFolder temp;
    const PipeEnvironment environment{std::nullopt, temp.path().string(), myUid()};
    const std::string folder = temp.file("quorvane-") + std::to_string(myUid());

    std::filesystem::create_directory(temp.file("elsewhere"));
    ::chmod(temp.file("elsewhere").c_str(), 0700);
    std::filesystem::create_directory_symlink(temp.file("elsewhere"), folder);
    auto linked = localPipeAddress("MyPipe", PipeRole::Server, environment);
    ASSERT_FALSE(linked.ok());
    EXPECT_NE(linked.error->find("symbolic link"), std::string::npos) << *linked.error;

    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    for (PipeRole role : {PipeRole::Client, PipeRole::Server}) {
        auto open = localPipeAddress("MyPipe", role, environment);
        ASSERT_FALSE(open.ok());
        EXPECT_NE(open.error->find("open to other users (mode 0755)"), std::string::npos) << *open.error;
    }

    std::filesystem::remove(folder);
    { std::ofstream(folder) << "x"; }
    EXPECT_FALSE(localPipeAddress("MyPipe", PipeRole::Server, environment).ok());
}

TEST(PipeAddressRule, RefusesAFallbackFolderOfAnotherUser) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    TempFolder temp;
    const std::string folder = temp.file("quorvane-0");
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    auto address = localPipeAddress("MyPipe", PipeRole::Server, PipeEnvironment{std::nullopt, temp.path().string(), 0});
    ASSERT_FALSE(address.ok());
    EXPECT_NE(address.error->find("belongs to user 65534"), std::string::npos) << *address.error;
}

TEST(PipeAddressRule, RefusesAnAddressTooLongForASocket) {
    auto address = localPipeAddress("MyPipe", PipeRole::Client,
                                    PipeEnvironment{"/" + std::string(120, 'r'), "/tmp", myUid()});
    ASSERT_FALSE(address.ok());
    EXPECT_NE(address.error->find("too long"), std::string::npos);
}

class LinuxPipeClientTest : public ::testing::Test {
protected:
    TempFolder runtime;
    LinuxPipeClient client{PipeEnvironment{runtime.path().string(), "/tmp", myUid()}};
    std::string address() const { return runtime.file("MyPipe"); }
};

TEST_F(LinuxPipeClientTest, OpeningWithoutAServerFailsAndCreatesNothing) {
    auto opened = client.open("MyPipe", ::getpid());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(*opened.error, "connect " + address() + ": No such file or directory");
    EXPECT_EQ(entriesIn(runtime.path().string()), 0u);
}

TEST_F(LinuxPipeClientTest, WritesReachTheServerAndFailWithoutASignalOnceItHasGone) {
    // With the default action a SIGPIPE would end this test process.
    auto previous = std::signal(SIGPIPE, SIG_DFL);
    SocketServer server(address());
    auto opened = client.open("MyPipe", ::getpid());
    ASSERT_TRUE(opened.ok()) << *opened.error;
    ASSERT_TRUE(server.accept(1s));

    EXPECT_FALSE(opened.value->write("Discharging\n"));
    EXPECT_FALSE(opened.value->write("75.00%\n"));
    EXPECT_EQ(server.read(19, 1s), "Discharging\n75.00%\n");

    server.closeClient();
    Error failed = opened.value->write("line\n");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, "write " + address() + ": Broken pipe");
    EXPECT_TRUE(opened.value->write("again\n").has_value());
    std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace quorvane
