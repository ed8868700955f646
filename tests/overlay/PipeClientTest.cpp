// The pipe address rule and the Linux pipe client against a real socket.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>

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

// Uses lstat, so a symbolic link would show its own mode and not its target's. If the call fails
// the zeroed status gives 0, which no test expects.
unsigned modeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    // Drops the file type but keeps the setuid, setgid and sticky bits, so a folder with one of
    // those set would not compare equal to 0700.
    return status.st_mode & 07777u;
}

// The empty braces become the end iterator. A missing folder throws instead of counting as 0.
std::size_t entriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

struct FolderCase {
    const char* name;
    // Makes the runtime folder inside `temp` and returns $XDG_RUNTIME_DIR, if any.
    std::function<std::optional<std::string>(const std::string& temp)> make;
    // True when the runtime folder itself must be chosen, false when the choice must fall back. A
    // trusted case has to return a folder from `make`, because the test dereferences it.
    bool trusted;
};

// Makes a folder with exactly this mode and owner. The mode is set by a separate chmod because the
// umask may take bits away from a newly created folder, and 0777 would then become 0755.
std::string madeFolder(const std::string& path, unsigned mode, unsigned owner = myUid()) {
    std::filesystem::create_directory(path);
    ::chmod(path.c_str(), mode);
    // Giving a folder away needs root. ADD_FAILURE is used because the ASSERT macros return
    // without a value and cannot stand in a function that returns one.
    if (owner != myUid() && ::chown(path.c_str(), owner, owner) != 0) ADD_FAILURE() << "chown " << path;
    return path;
}

class RuntimeFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(RuntimeFolders, RuntimeFolderOnlyWhenItIsOursAndClosed) {
    // The case's name decides the skip: today only "other user's 0700" contains "user". Renaming
    // it would run it without root, where chown fails.
    if (std::string(GetParam().name).find("user") != std::string::npos && ::getuid() != 0)
        GTEST_SKIP() << "needs root to give a folder away";
    TempFolder temp;
    // `make` is called once and its result kept, as a second call would find the folder already
    // there.
    const PipeEnvironment environment{GetParam().make(temp.path().string()), temp.path().string(), myUid()};
    // A refused runtime folder is no error: the choice moves on to the fallback under `temp`.
    // Whether that fallback can be used is tested through localPipeAddress further down.
    const std::string expected = GetParam().trusted ? *environment.runtimeDir : fallbackPipeFolder(environment);
    EXPECT_EQ(chosenPipeFolder(environment), expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeFolders,
    ::testing::Values(
        FolderCase{"own folder 0700", [](const std::string& base) { return madeFolder(base + "/run", 0700); }, true},
        FolderCase{"no runtime folder", [](const std::string&) { return std::optional<std::string>(); }, false},
        FolderCase{"empty", [](const std::string&) { return std::optional<std::string>(""); }, false},
        FolderCase{"relative", [](const std::string&) { return std::optional<std::string>("run/user"); }, false},
        FolderCase{"missing", [](const std::string& base) { return std::optional<std::string>(base + "/none"); },
                   false},
        FolderCase{"mode 0755", [](const std::string& base) { return madeFolder(base + "/run", 0755); }, false},
        FolderCase{"mode 0777", [](const std::string& base) { return madeFolder(base + "/run", 0777); }, false},
        FolderCase{"symbolic link",
                   [](const std::string& base) {
                       // The target is a folder that would be accepted by itself, so being a link
                       // is the only reason left to refuse it.
                       madeFolder(base + "/real", 0700);
                       std::filesystem::create_directory_symlink(base + "/real", base + "/run");
                       return std::optional<std::string>(base + "/run");
                   },
                   false},
        FolderCase{"a file",
                   [](const std::string& base) {
                       std::ofstream(base + "/run") << "x";
                       return std::optional<std::string>(base + "/run");
                   },
                   false},
        FolderCase{"other user's 0700", [](const std::string& base) { return madeFolder(base + "/run", 0700, 4242); },
                   false}),
    [](const auto& test) {
        // Test names may hold only letters, digits and underscores, so "mode 0755" becomes
        // mode_0755. Two cases must still differ after this, as duplicate names are rejected.
        std::string name;
        // isalnum is undefined for negative values, hence the cast to unsigned char.
        for (char c : std::string(test.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(PipeAddressRule, WindowsNamesAPipeInThePipeNamespace) {
    // Without the C++ escapes the path reads \\.\pipe\MyPipe.
    EXPECT_EQ(windowsPipePath("MyPipe"), "\\\\.\\pipe\\MyPipe");
}

TEST(PipeAddressRule, RuntimeFolderIsUsedAsItIsAndNothingIsCreated) {
    TempFolder runtime;
    for (PipeRole role : {PipeRole::Client, PipeRole::Server}) {
        // The temporary folder does not exist, so an address built from the fallback could not go
        // unnoticed.
        auto address = localPipeAddress("MyPipe", role,
                                        PipeEnvironment{runtime.path().string(), "/nonexistent", myUid()});
        ASSERT_TRUE(address.ok()) << *address.error;
        EXPECT_EQ(address.value, runtime.file("MyPipe"));
    }
    // Working out an address makes no socket file, not even for the server; that is left to bind.
    EXPECT_EQ(entriesIn(runtime.path().string()), 0u);
}

TEST(PipeAddressRule, ServerCreatesAPrivateFallbackFolderAndClientCreatesNothing) {
    TempFolder temp;
    const PipeEnvironment environment{std::nullopt, temp.path().string(), myUid()};
    // The fallback's name ends in the user id, so user 1000 gets quorvane-1000 and users do not
    // share one.
    const std::string folder = temp.file("quorvane-") + std::to_string(myUid());

    // The client has to ask before the server does: once the folder exists, this could no longer
    // show that a client leaves it uncreated.
    auto beforeServer = localPipeAddress("MyPipe", PipeRole::Client, environment);
    EXPECT_FALSE(beforeServer.ok());
    EXPECT_FALSE(std::filesystem::exists(folder));

    auto server = localPipeAddress("MyPipe", PipeRole::Server, environment);
    ASSERT_TRUE(server.ok()) << *server.error;
    EXPECT_EQ(server.value, folder + "/MyPipe");
    EXPECT_EQ(modeOf(folder), 0700u);

    // The same call that failed above now succeeds, because the server's call has made the folder.
    auto client = localPipeAddress("MyPipe", PipeRole::Client, environment);
    ASSERT_TRUE(client.ok()) << *client.error;
    EXPECT_EQ(client.value, server.value);
}

TEST(PipeAddressRule, RefusesAFallbackFolderOthersCouldUse) {
    TempFolder temp;
    const PipeEnvironment environment{std::nullopt, temp.path().string(), myUid()};
    const std::string folder = temp.file("quorvane-") + std::to_string(myUid());

    // The link's target is private and ours, so the refusal can only come from the link.
    std::filesystem::create_directory(temp.file("elsewhere"));
    ::chmod(temp.file("elsewhere").c_str(), 0700);
    std::filesystem::create_directory_symlink(temp.file("elsewhere"), folder);
    auto linked = localPipeAddress("MyPipe", PipeRole::Server, environment);
    ASSERT_FALSE(linked.ok());
    EXPECT_NE(linked.error->find("symbolic link"), std::string::npos) << *linked.error;

    // Removes the link, not the folder it points to.
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    // The server must refuse an existing open folder too, rather than tighten its mode and go on.
    for (PipeRole role : {PipeRole::Client, PipeRole::Server}) {
        auto open = localPipeAddress("MyPipe", role, environment);
        ASSERT_FALSE(open.ok());
        EXPECT_NE(open.error->find("open to other users (mode 0755)"), std::string::npos) << *open.error;
    }

    // An ordinary file at the folder's path must be refused as well; the wording of that error is
    // left open.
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
    // The mode stays 0700, so the owner is the only thing wrong with the folder.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    auto address = localPipeAddress("MyPipe", PipeRole::Server, PipeEnvironment{std::nullopt, temp.path().string(), 0});
    ASSERT_FALSE(address.ok());
    EXPECT_NE(address.error->find("belongs to user 65534"), std::string::npos) << *address.error;
}

TEST(PipeAddressRule, RefusesAnAddressTooLongForASocket) {
    TempFolder temp;
    // A Linux socket path has room for 108 bytes, and this folder's name alone takes 120. The
    // folder is private and ours, so it is the length that gets refused.
    const std::string runtime = madeFolder(temp.path().string() + "/" + std::string(120, 'r'), 0700);
    auto address = localPipeAddress("MyPipe", PipeRole::Client, PipeEnvironment{runtime, "/tmp", myUid()});
    ASSERT_FALSE(address.ok());
    EXPECT_NE(address.error->find("too long"), std::string::npos);
}

class LinuxPipeClientTest : public ::testing::Test {
protected:
    // Declared before the client, whose initializer reads its path.
    TempFolder runtime;
    LinuxPipeClient client{PipeEnvironment{runtime.path().string(), "/tmp", myUid()}};
    std::string address() const { return runtime.file("MyPipe"); }
};

TEST_F(LinuxPipeClientTest, OpeningWithoutAServerFailsAndCreatesNothing) {
    auto opened = client.open("MyPipe", ::getpid());
    ASSERT_FALSE(opened.ok());
    // The socket file is missing, hence this text; a file left behind by a dead server would give
    // "Connection refused".
    EXPECT_EQ(*opened.error, "connect " + address() + ": No such file or directory");
    EXPECT_EQ(entriesIn(runtime.path().string()), 0u);
}

TEST_F(LinuxPipeClientTest, WritesReachTheServerAndFailWithoutASignalOnceItHasGone) {
    // With the default action a SIGPIPE would end this test process.
    auto previous = std::signal(SIGPIPE, SIG_DFL);
    SocketServer server(address());
    auto opened = client.open("MyPipe", ::getpid());
    ASSERT_TRUE(opened.ok()) << *opened.error;
    // The connection waits in the listener's queue, so one thread can open first and accept
    // afterwards.
    ASSERT_TRUE(server.accept(1s));

    // An empty Error means success, so false is the good result here.
    EXPECT_FALSE(opened.value->write("Discharging\n"));
    EXPECT_FALSE(opened.value->write("75.00%\n"));
    // 12 bytes and 7 bytes make 19. A stream keeps no borders between writes, so both lines are
    // read as one text.
    EXPECT_EQ(server.read(19, 1s), "Discharging\n75.00%\n");

    server.closeClient();
    Error failed = opened.value->write("line\n");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, "write " + address() + ": Broken pipe");
    // A broken connection stays broken, and the second write must not raise the signal either.
    EXPECT_TRUE(opened.value->write("again\n").has_value());
    std::signal(SIGPIPE, previous);
}

// A server that accepts and never reads: the write waits for room for the stall limit
// and then fails, instead of blocking for ever.
TEST_F(LinuxPipeClientTest, AWriteToAServerThatNeverReadsFailsAfterTheStallLimit) {
    SocketServer server(address());
    // A client of its own, with the limit cut to 200 ms to keep the test short.
    LinuxPipeClient quick{PipeEnvironment{runtime.path().string(), "/tmp", myUid()}, 200ms};
    auto opened = quick.open("MyPipe", ::getpid());
    ASSERT_TRUE(opened.ok()) << *opened.error;
    ASSERT_TRUE(server.accept(5s));
    const auto started = std::chrono::steady_clock::now();
    // 16 << 20 is 16 MiB, more than the socket's usual buffers hold, so the write cannot finish
    // without a reader.
    Error failed = opened.value->write(std::string(16 << 20, 'x'));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, "write " + address() + ": the overlay has read nothing for 200 ms");
    // Only the lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
}

// Another user's program listening at our address: the server binds, gives up root
// for a second uid, then listens, so its credentials on the socket are that uid's.
TEST_F(LinuxPipeClientTest, RefusesAServerOfAnotherUser) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run a server as another user";
    // Carries one byte from the child to say that it is listening; without it the parent could
    // connect too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t server = ::fork();
    // The child leaves by _exit on each path, so it never runs the parent's remaining tests or the
    // destructor of the shared temporary folder.
    if (server == 0) {
        int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::strncpy(where.sun_path, address().c_str(), sizeof where.sun_path - 1);
        // Bound while still root, because user 4242 may not create a file in root's private
        // folder.
        if (::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) ::_exit(1);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::setresgid(4242, 4242, 4242) != 0 || ::setresuid(4242, 4242, 4242) != 0) ::_exit(1);
        if (::listen(listener, 1) != 0 || ::write(ready[1], "+", 1) != 1) ::_exit(1);
        // Accepting and then reading keeps the child alive and its end open while the parent's
        // client decides.
        int accepted = ::accept(listener, nullptr, nullptr);
        char byte = 0;
        ::_exit(accepted >= 0 && ::read(accepted, &byte, 1) >= 0 ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Gets the pid of the process that really listens, which leaves its user as the reason to
    // refuse.
    auto opened = client.open("MyPipe", server);
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Checked only after the child is killed and reaped, as a failing ASSERT returns at once and
    // would leave it running.
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(*opened.error, "connect " + address() + ": refused, the server runs as user 4242, not as user 0");
}

}  // namespace
}  // namespace quorvane
