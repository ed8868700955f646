// The single-instance claim between two claimants of one address, in one process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <unistd.h>

#include "Platform/Linux/PipeClient.hpp"
#include "Platform/Linux/PipeServer.hpp"
#include "Shell/SingleInstance.hpp"
#include "support/ChildProcess.hpp"
#include "support/GuiTesting.hpp"
#include "support/TempFolder.hpp"

namespace quorvane::gui {
namespace {

using Outcome = SingleInstance::Outcome;

class SingleInstanceClaim : public ::testing::Test {
protected:
    quorvane::testing::TempFolder folder;
    InstanceAddress address{folder.file("quorvane-test.lock"), "quorvane-test"};
    // The pipe port with its runtime folder here, as the lock's folder is.
    PipeEnvironment environment{folder.path().string(), "/tmp", static_cast<unsigned>(::getuid())};
    LinuxPipeClient pipe{environment};
    LinuxPipeServer server{environment};
    std::string socketFile() const { return folder.file(address.pipeName); }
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
    QFile leftOver(QString::fromStdString(socketFile()));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    SingleInstance holder(address, pipe, server);
    EXPECT_EQ(holder.claim(), Outcome::First) << holder.failure();
}

// Another process serving the name before the lock's holder: it is not shared, and the
// holder says why it cannot be asked to come forward.
TEST_F(SingleInstanceClaim, ANameAnotherProcessServesLeavesTheClaimUnavailableWithTheReason) {
    quorvane::testing::Child squatter = quorvane::testing::Child::listening(socketFile());
    ASSERT_GT(squatter.pid(), 0) << "the squatter does not listen";

    SingleInstance holder(address, pipe, server);
    EXPECT_EQ(holder.claim(), Outcome::Unavailable);
    EXPECT_EQ(holder.failure(), alreadyServedText(socketFile()));
    EXPECT_TRUE(pipeServerAnswers(socketFile())) << "the squatter's socket was taken from it";
}

}  // namespace
}  // namespace quorvane::gui
