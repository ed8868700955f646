// The single-instance claim between two claimants of one address, in one process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

#include "Platform/Linux/PipeClient.hpp"
#include "Shell/SingleInstance.hpp"
#include "support/GuiTesting.hpp"
#include "support/TempFolder.hpp"

namespace quorvane::gui {
namespace {

using Outcome = SingleInstance::Outcome;

class SingleInstanceClaim : public ::testing::Test {
protected:
    quorvane::testing::TempFolder folder;
    InstanceAddress address{folder.file("quorvane-test"), folder.file("quorvane-test.lock"), "quorvane-test"};
    // The pipe port with its runtime folder here, as the address's folder is.
    LinuxPipeClient pipe{PipeEnvironment{folder.path().string(), "/tmp", static_cast<unsigned>(::getuid())}};
};

TEST_F(SingleInstanceClaim, ALaterClaimantAsksTheHolderToComeForward) {
    SingleInstance first(address, pipe);
    ASSERT_EQ(first.claim(), Outcome::First) << first.failure();
    int raises = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&raises] { ++raises; });

    SingleInstance second(address, pipe);
    EXPECT_EQ(second.claim(), Outcome::AnotherRuns) << second.failure();
    EXPECT_TRUE(quorvane::testing::waitUntil([&] { return raises == 1; }));
}

TEST_F(SingleInstanceClaim, AReleasedClaimPassesToTheNextClaimant) {
    SingleInstance first(address, pipe);
    ASSERT_EQ(first.claim(), Outcome::First) << first.failure();
    first.release();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(address.lockFile)));

    SingleInstance next(address, pipe);
    EXPECT_EQ(next.claim(), Outcome::First) << next.failure();
}

TEST_F(SingleInstanceClaim, AHolderThatNeverAnswersIsReportedNotWaitedForForever) {
    QLockFile silentHolder(QString::fromStdString(address.lockFile));
    ASSERT_TRUE(silentHolder.tryLock());

    SingleInstance later(address, pipe);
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

    SingleInstance next(address, pipe);
    EXPECT_EQ(next.claim(std::chrono::milliseconds(300)), Outcome::First) << next.failure();
}

TEST_F(SingleInstanceClaim, ASocketFileLeftBehindDoesNotStopTheNextHolder) {
    QFile leftOver(QString::fromStdString(address.serverName));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    SingleInstance holder(address, pipe);
    EXPECT_EQ(holder.claim(), Outcome::First) << holder.failure();
}

}  // namespace
}  // namespace quorvane::gui
