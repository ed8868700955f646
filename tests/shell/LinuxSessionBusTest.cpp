// The bounded probe of a session bus and the address a run settles on, against private
// dbus-daemons the test starts (and stops with SIGSTOP) and sockets of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "Platform/SessionBus.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A bus that answers does so at once, on a busy machine too; one that cannot answer is
// waited for this long.
constexpr auto kAnswerBound = 5000ms;
// The expected line "did not answer within 300 ms" further down spells this number out, so the two
// have to change together.
constexpr auto kSilenceBound = 300ms;

// A dbus-daemon of the test's own listening at `address`; ready() once it answers.
class PrivateBus {
public:
    // --nofork keeps the daemon itself as the direct child, so that daemon_.pid() is the process
    // stop() halts. The constructor does not wait for the socket; call startedAt before relying on
    // the bus.
    explicit PrivateBus(const std::string& address)
        : daemon_({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address},
                  testing::ChildStreams::Null) {}
    bool startedAt(const BusSocket& socket) {
        // Tries again while the socket does not answer yet, and gives up early once the daemon has
        // ended, for example because it could not start.
        for (int i = 0; i < 500 && daemon_.running(); ++i) {
            if (probeBus(socket, kAnswerBound) == BusAnswer::Answers) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Returns once the daemon is stopped: a signal is acted on a moment after it is sent.
    void stop() {
        ::kill(daemon_.pid(), SIGSTOP);
        for (int i = 0; i < 500 && state() != 'T'; ++i) std::this_thread::sleep_for(10ms);
    }
    // A stopped process leaves an ordinary ending signal pending until it is continued, so it is
    // woken here, before daemon_ is destroyed after this body. The check on the pid matters
    // because kill with 0 or a negative number addresses whole groups of processes.
    ~PrivateBus() {
        if (daemon_.pid() > 0) ::kill(daemon_.pid(), SIGCONT);
    }

private:
    // Reads the one-letter process state, as in "123 (dbus-daemon) S 1 ...". The name in
    // parentheses may itself hold blanks or a parenthesis, so the search runs from the end, and
    // two characters past the match stands the letter. A process that is gone gives '?'.
    char state() const {
        std::ifstream stat("/proc/" + std::to_string(daemon_.pid()) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t end = line.rfind(") ");
        return end == std::string::npos ? '?' : line[end + 2];
    }

    testing::Child daemon_;
};

// A server at `path` that takes one connection and answers every credential with a
// refusal, as a bus refuses a user it does not know.
class RefusingServer {
public:
    explicit RefusingServer(const std::string& path) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure starts zeroed and one byte is left over, so the path stays terminated even
        // when it is cut to fit.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // When bind or listen fails no thread is started, and the test learns of it through
        // listening().
        listening_ = ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(listener_, 1) == 0;
        if (listening_)
            server_ = std::thread([this] {
                const int client = ::accept(listener_, nullptr, nullptr);
                if (client < 0) return;
                char buffer[256];
                // The refusal is sent only after the client has spoken, and without the
                // terminating zero of the array.
                if (::read(client, buffer, sizeof buffer) > 0) {
                    constexpr char kRefusal[] = "REJECTED EXTERNAL\r\n";
                    [[maybe_unused]] auto written = ::write(client, kRefusal, sizeof kRefusal - 1);
                }
                ::close(client);
            });
    }
    // The order matters: on Linux shutdown wakes a thread still blocked in accept, join then waits
    // for it, and only after that is the descriptor closed, so the thread cannot use a closed or
    // reused one.
    ~RefusingServer() {
        ::shutdown(listener_, SHUT_RDWR);
        if (server_.joinable()) server_.join();
        ::close(listener_);
    }
    bool listening() const { return listening_; }

private:
    int listener_ = -1;
    bool listening_ = false;
    std::thread server_;
};

// Abstract socket names have no folder to keep them apart, so a random number keeps test runs at
// the same time from meeting on one name.
std::string abstractName() {
    std::random_device random;
    return "quorvane-test-bus-" + std::to_string(random());
}

class SessionBusProbe : public ::testing::Test {
protected:
    testing::TempFolder temp;
    // Only a name at first: no file exists there until a test binds a socket to it.
    const std::string path = (temp.path() / "bus").string();
};

TEST_F(SessionBusProbe, TellsARunningBusFromAStoppedOne) {
    PrivateBus bus("unix:path=" + path);
    ASSERT_TRUE(bus.startedAt({path, false})) << "dbus-daemon (scripts/lib/packages.bash lists it) did not start";
    bus.stop();
    // The kernel still completes connections to the listening socket of a stopped process, so the
    // probe connects and then hears nothing: Silent, not Absent.
    EXPECT_EQ(probeBus({path, false}, kSilenceBound), BusAnswer::Silent);
}

TEST_F(SessionBusProbe, SpeaksToAnAbstractSocket) {
    const std::string name = abstractName();
    PrivateBus bus("unix:abstract=" + name);
    EXPECT_TRUE(bus.startedAt({name, true}));
}

TEST_F(SessionBusProbe, NamesEachWayABusFailsToAnswer) {
    EXPECT_EQ(probeBus({path, false}, kSilenceBound), BusAnswer::Absent) << "no file";
    // /dev/null is not a folder, so connecting fails with a different error than for a missing
    // file, yet the answer must be the same.
    EXPECT_EQ(probeBus({"/dev/null/bus", false}, kSilenceBound), BusAnswer::Absent) << "under a file";
    {
        RefusingServer refusing(path);
        ASSERT_TRUE(refusing.listening());
        // The long bound is used because the reply comes from another thread, and a busy machine
        // must not turn a refusal into silence.
        EXPECT_EQ(probeBus({path, false}, kAnswerBound), BusAnswer::Refused);
    }
    // Closing a Unix socket leaves its file behind, and binding to an existing path fails, so the
    // file goes before the next listener takes the path.
    fs::remove(path);
    // Listens but never accepts, like a bus whose process is stopped.
    testing::Child listener = testing::Child::listening(path);
    ASSERT_GT(listener.pid(), 0);
    EXPECT_EQ(probeBus({path, false}, kSilenceBound), BusAnswer::Silent);
}

// Sets or clears the two variables for one test and puts back what was there.
class SessionEnvironment : public SessionBusProbe {
protected:
    void SetUp() override {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            // Copies the value before the variable is cleared, as the pointer from getenv may not
            // outlive that. A variable that was not set is kept as nullopt, so TearDown clears it
            // again instead of setting it to an empty text.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }
    static std::string address() {
        const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return value ? value : "";
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(SessionEnvironment, TakesTheRuntimeFoldersBusWhenTheSessionNamesNone) {
    PrivateBus bus("unix:path=" + path);
    ASSERT_TRUE(bus.startedAt({path, false}));
    ::setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1);
    // SetUp has cleared the bus address, so the only hint is XDG_RUNTIME_DIR, whose file "bus" is
    // the socket of this daemon. A usable bus gives no line to print.
    const SessionBusVerdict verdict = settleSessionBus(kAnswerBound);
    EXPECT_TRUE(verdict.usable);
    EXPECT_EQ(verdict.line, "");
    // The call has written its choice into the environment. The parsed sockets are compared, so
    // the exact spelling of the address does not matter.
    EXPECT_EQ(parseBusAddress(address()).sockets, (std::vector<BusSocket>{{path, false}})) << address();
    EXPECT_TRUE(sessionBusAnswers(kAnswerBound));
    bus.stop();
    EXPECT_FALSE(sessionBusAnswers(kSilenceBound)) << "a bus stopped after the start";
}

TEST_F(SessionEnvironment, UsesNoBusWhereNoneAnswers) {
    PrivateBus bus("unix:path=" + path);
    ASSERT_TRUE(bus.startedAt({path, false}));
    bus.stop();
    struct Case {
        const char* what;
        std::optional<std::string> named;
        std::string line;
    };
    // The start shared by the four messages; what follows it gives the reason and, where an
    // address was named, repeats that address as it was given.
    const std::string start = "Quorvane runs without D-Bus (no desktop notifications): ";
    const std::string stopped = "unix:path=" + path;
    for (const Case& c :
         {Case{"none named, none in the runtime folder", std::nullopt, start + "no session bus is named\n"},
          Case{"a stopped bus", stopped, start + "the session bus at " + stopped + " did not answer within 300 ms\n"},
          Case{"nothing there", "unix:path=/dev/null/bus",
               start + "no session bus listens at unix:path=/dev/null/bus\n"},
          Case{"only a launch", "autolaunch:", start + "no session bus listens at autolaunch:\n"}}) {
        // The round before has left a settled address in the variable, so each round sets or
        // clears it anew. The runtime folder points at "empty", which is never created, to keep
        // the stopped bus in the parent folder from being found there.
        if (c.named) ::setenv("DBUS_SESSION_BUS_ADDRESS", c.named->c_str(), 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", (temp.path() / "empty").c_str(), 1);
        const SessionBusVerdict verdict = settleSessionBus(kSilenceBound);
        EXPECT_FALSE(verdict.usable) << c.what;
        EXPECT_EQ(verdict.line, c.line) << c.what;
        // What later connects finds nothing at once, and launches nothing.
        const BusAddress settled = parseBusAddress(address());
        ASSERT_EQ(settled.sockets.size(), 1u) << c.what << ": " << address();
        // For the stopped bus this shows that the address was replaced: the old one would be
        // Silent and cost a later caller the full wait, while an absent one fails at once.
        EXPECT_EQ(probeBus(settled.sockets[0], kSilenceBound), BusAnswer::Absent) << c.what;
        EXPECT_FALSE(sessionBusAnswers(kSilenceBound)) << c.what;
    }
}

TEST_F(SessionEnvironment, LeavesATransportItDoesNotSpeakAsItIs) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "tcp:host=localhost,port=1", 1);
    // The test starts no server at this address, so the verdict is usable without any answer, and
    // the variable must come through unchanged.
    const SessionBusVerdict verdict = settleSessionBus(kSilenceBound);
    EXPECT_TRUE(verdict.usable);
    EXPECT_EQ(address(), "tcp:host=localhost,port=1");
}

}  // namespace
}  // namespace quorvane
