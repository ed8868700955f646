#include <gtest/gtest.h>

#include <chrono>

#include "RestartApp/RestartApplication.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::ExitRequested;
using testing::FakePlatform;

// Runs the restart and returns the exit status it asked for.
int restartStatus(FakePlatform& fp, const std::function<void()>& beforeStart = {}) {
    try {
        RestartApplication(fp.ports(), beforeStart);
    } catch (const ExitRequested& exit) {
        return exit.status;
    }
    ADD_FAILURE() << "RestartApplication returned";
    return -1;
}

TEST(Restart, StartsTheSameProgramWithTheSameArgumentsThenExitsZeroAfterASecond) {
    FakePlatform fp;
    fp.launcher.executable = Result<std::string>::success("/opt/q u/quorvane");
    fp.launcher.arguments = {"--quorvane-test", "two words", "", "-x"};

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(restartStatus(fp), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));

    ASSERT_EQ(fp.launcher.starts.size(), 1u);
    EXPECT_EQ(fp.launcher.starts[0].program, "/opt/q u/quorvane");
    EXPECT_EQ(fp.launcher.starts[0].arguments, fp.launcher.arguments);
    EXPECT_TRUE(fp.launcher.starts[0].inheritsStreams);
    EXPECT_EQ(fp.console.errText(), "");
}

TEST(Restart, GivesUpTheClaimBeforeTheNewInstanceStarts) {
    FakePlatform fp;
    std::vector<std::size_t> startsSeenByRelease;
    EXPECT_EQ(restartStatus(fp, [&] { startsSeenByRelease.push_back(fp.launcher.starts.size()); }), 0);
    EXPECT_EQ(startsSeenByRelease, std::vector<std::size_t>{0});
    EXPECT_EQ(fp.launcher.starts.size(), 1u);
}

TEST(Restart, UnknownExecutableIsOneErrorLineAndStatusTwo) {
    FakePlatform fp;
    fp.launcher.executable = Result<std::string>::failure("readlink /proc/self/exe: No such file or directory");

    EXPECT_EQ(restartStatus(fp), 2);
    EXPECT_TRUE(fp.launcher.starts.empty());
    EXPECT_EQ(fp.console.errText(), "readlink /proc/self/exe: No such file or directory\n");
    EXPECT_EQ(fp.console.outText(), "");
}

TEST(Restart, AnExecutableAnotherUserCouldHaveChangedIsNotStarted) {
    FakePlatform fp;
    fp.launcher.executable = Result<std::string>::success("/home/them/quorvane");
    fp.files.untrusted["/home/them/quorvane"] = std::string("/home/them/quorvane: ") + kUntrustedFileText;

    EXPECT_EQ(restartStatus(fp), 2);
    EXPECT_TRUE(fp.launcher.starts.empty());
    EXPECT_EQ(fp.console.errText(), std::string("not restarted: /home/them/quorvane: ") + kUntrustedFileText + "\n");
}

TEST(Restart, FailedStartIsOneErrorLineAndStatusTwo) {
    FakePlatform fp;
    fp.launcher.failingPrograms["/opt/quorvane/quorvane"] = "fork/exec /opt/quorvane/quorvane:\npermission denied\n";

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(restartStatus(fp), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    EXPECT_EQ(fp.console.errText(), "fork/exec /opt/quorvane/quorvane: permission denied\n");
}

}  // namespace
}  // namespace quorvane
