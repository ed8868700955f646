// The single-instance claim between two claimants of one address, in one process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QThread>

#include <atomic>

#include "Platform/PipeName.hpp"
#include "Shell/SingleInstance.hpp"
#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"
#include "support/TempFolder.hpp"

#ifdef _WIN32
#include <windows.h>

#include "Platform/Windows/PipeClient.hpp"
#include "Platform/Windows/PipeServer.hpp"
#include "Platform/Windows/WideText.hpp"
#else
#include <unistd.h>

#include "Platform/Linux/PipeClient.hpp"
#include "Platform/Linux/PipeServer.hpp"
#include "support/ChildProcess.hpp"
#endif

namespace quorvane::gui {
namespace {

using Outcome = SingleInstance::Outcome;

#ifdef _WIN32
// Named pipes are machine-wide: each claim gets a name no other test uses.
struct OsPipes {
    explicit OsPipes(const quorvane::testing::TempFolder&) {}
    std::string pipeName = uniqueName();
    WindowsPipeClient client;
    WindowsPipeServer server;
    std::string servedAddress() const { return windowsPipePath(pipeName); }

    static std::string uniqueName() {
        static std::atomic<int> counter{0};
        return "quorvane-instance-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    }
};

// Another server of the name, as any program could make it: default security, room for
// more instances.
class Squatter {
public:
    explicit Squatter(const std::string& address)
        : pipe_(CreateNamedPipeW(windows::toWide(address).c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                 PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr)) {}
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;
    ~Squatter() {
        if (serving()) CloseHandle(pipe_);
    }
    bool serving() const { return pipe_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE pipe_;
};
#else
// The pipe port with its runtime folder in the test's folder, as the lock is.
struct OsPipes {
    explicit OsPipes(const quorvane::testing::TempFolder& folder)
        : environment{folder.path().string(), "/tmp", static_cast<unsigned>(::getuid())} {}
    PipeEnvironment environment;
    std::string pipeName = "quorvane-test";
    LinuxPipeClient client{environment};
    LinuxPipeServer server{environment};
    std::string servedAddress() const { return *environment.runtimeDir + "/" + pipeName; }
};

// Another process listening at the address.
class Squatter {
public:
    explicit Squatter(const std::string& address) : process_(quorvane::testing::Child::listening(address)) {}
    bool serving() const { return process_.pid() > 0; }

private:
    quorvane::testing::Child process_;
};
#endif

class SingleInstanceClaim : public ::testing::Test {
protected:
    quorvane::testing::TempFolder folder;
    OsPipes pipes{folder};
    InstanceAddress address{folder.file("quorvane-test.lock"), pipes.pipeName};
    PipeClient& pipe = pipes.client;
    PipeServer& server = pipes.server;
};

TEST_F(SingleInstanceClaim, ALaterClaimantAsksTheHolderToComeForward) {
    SingleInstance first(address, pipe, server);
    ASSERT_EQ(first.claim(), Outcome::First) << first.failure();
    int raises = 0;
    bool onGuiThread = true;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] {
        ++raises;
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });

    SingleInstance second(address, pipe, server);
    EXPECT_EQ(second.claim(), Outcome::AnotherRuns) << second.failure();
    EXPECT_TRUE(quorvane::testing::waitUntil([&] { return raises == 1; }));
    EXPECT_TRUE(onGuiThread);
}

// Thousands of connections before the GUI thread turns once (a same-user flood): one raise
// waits, not one per connection, and a start after it still gets its own.
TEST(SingleInstanceFlood, ConnectionsWhileARaiseWaitsAreOneRequest) {
    quorvane::testing::TempFolder folder;
    quorvane::testing::FakePipeClient client;
    quorvane::testing::FakePipeServer server;
    SingleInstance holder(InstanceAddress{folder.file("flood.lock"), "flood"}, client, server);
    ASSERT_EQ(holder.claim(), Outcome::First) << holder.failure();
    int raises = 0;
    QObject::connect(&holder, &SingleInstance::raiseRequested, [&] { ++raises; });
    for (int i = 0; i < 20000; ++i) ASSERT_TRUE(server.connect("flood"));
    ASSERT_TRUE(quorvane::testing::waitUntil([&] { return raises > 0; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(raises, 1);
    ASSERT_TRUE(server.connect("flood"));
    EXPECT_TRUE(quorvane::testing::waitUntil([&] { return raises == 2; }));
}

TEST_F(SingleInstanceClaim, AReleasedClaimPassesToTheNextClaimant) {
    SingleInstance first(address, pipe, server);
    ASSERT_EQ(first.claim(), Outcome::First) << first.failure();
    first.release();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(address.lockFile)));

    SingleInstance next(address, pipe, server);
    EXPECT_EQ(next.claim(), Outcome::First) << next.failure();
}

TEST_F(SingleInstanceClaim, AHolderThatNeverAnswersIsReportedNotWaitedForForever) {
    QLockFile silentHolder(QString::fromStdString(address.lockFile));
    ASSERT_TRUE(silentHolder.tryLock());

    SingleInstance later(address, pipe, server);
    EXPECT_EQ(later.claim(std::chrono::milliseconds(300)), Outcome::Unavailable);
    EXPECT_NE(later.failure().find("does not answer"), std::string::npos) << later.failure();
}

// PID namespaces and socket files left behind are Linux's.
#ifndef _WIN32
// A holder killed in another PID namespace left a lock naming the number it had there;
// here that number is a live process of the same name: this one, as a fresh namespace
// often makes it. Nobody holds the lock any more, so it is taken over at once.
TEST_F(SingleInstanceClaim, ALockNamingALiveProcessThatNobodyHoldsIsTakenOver) {
    QByteArray left;
    {
        QLockFile holder(QString::fromStdString(address.lockFile));
        ASSERT_TRUE(holder.tryLock());
        QFile written(QString::fromStdString(address.lockFile));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        left = written.readAll();
    }
    QFile lock(QString::fromStdString(address.lockFile));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_EQ(lock.write(left), left.size());
    lock.close();
    ASSERT_TRUE(left.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n")) << left.toStdString();

    SingleInstance next(address, pipe, server);
    EXPECT_EQ(next.claim(std::chrono::milliseconds(300)), Outcome::First) << next.failure();
}

TEST_F(SingleInstanceClaim, ASocketFileLeftBehindDoesNotStopTheNextHolder) {
    QFile leftOver(QString::fromStdString(pipes.servedAddress()));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    SingleInstance holder(address, pipe, server);
    EXPECT_EQ(holder.claim(), Outcome::First) << holder.failure();
}

#endif

// Another server of the name before the lock's holder: it is not shared, and the holder
// says why it cannot be asked to come forward.
TEST_F(SingleInstanceClaim, ANameAnotherServerHoldsLeavesTheClaimUnavailableWithTheReason) {
    Squatter squatter(pipes.servedAddress());
    ASSERT_TRUE(squatter.serving()) << "the squatter does not serve";

    SingleInstance holder(address, pipe, server);
    EXPECT_EQ(holder.claim(), Outcome::Unavailable);
    EXPECT_EQ(holder.failure(), servedAlreadyText(pipes.servedAddress()));
    EXPECT_TRUE(pipeServerAnswers(pipes.servedAddress())) << "the squatter's name was taken from it";
    // A claim that cannot be answered through is given up, so a later start does not
    // wait for an answer that cannot come.
    QLockFile later(QString::fromStdString(address.lockFile));
    EXPECT_TRUE(later.tryLock()) << "the lock is still held";
}

}  // namespace
}  // namespace quorvane::gui
