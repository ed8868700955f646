// Killing by image name and by id. The killer reads a fake /proc tree that lists only
// children of this test, so no other process of the machine can be reached.
#include <gtest/gtest.h>

#include "Platform/Linux/ProcessKiller.hpp"
#include "ProcTree.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using testing::Child;
using testing::statusText;
using testing::TempFolder;

struct KillByName : ::testing::Test {
    TempFolder root;
    LinuxProcessKiller killer{root.path().string()};

    // Lists `pid` in the fake tree under `name`, owned by `uid`.
    void list(pid_t pid, const std::string& name, unsigned uid = ::getuid()) {
        root.write(std::to_string(pid) + "/comm", name + "\n");
        root.write(std::to_string(pid) + "/status", statusText(name, uid));
    }
};

TEST_F(KillByName, KillsEveryOwnProcessOfThatNameAndNoOther) {
    Child first({"/bin/sleep", "30"}), second({"/bin/sleep", "30"}), other({"/bin/sleep", "30"}),
        foreign({"/bin/sleep", "30"});
    list(first.pid(), "game.exe");
    list(second.pid(), "game.exe");
    list(other.pid(), "Game.exe");
    list(foreign.pid(), "game.exe", ::getuid() + 4242);

    EXPECT_EQ(killer.killByImageName("game.exe"), std::nullopt);
    EXPECT_EQ(first.endingSignal(), SIGKILL);
    EXPECT_EQ(second.endingSignal(), SIGKILL);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(other.running()) << "a name differing in case was killed";
    EXPECT_TRUE(foreign.running()) << "another user's process was killed";
}

TEST_F(KillByName, NeverKillsItsOwnProcess) {
    list(::getpid(), "quorvane");
    auto error = killer.killByImageName("quorvane");  // reaching the next line is the proof
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "no process named \"quorvane\" found");
}

TEST_F(KillByName, NoneFoundIsAFailure) {
    Child child({"/bin/sleep", "30"});
    list(child.pid(), "other");
    EXPECT_EQ(killer.killByImageName("absent.exe"), "no process named \"absent.exe\" found");
    EXPECT_TRUE(child.running());
}

TEST(KillByNameRoot, MissingTreeIsAFailure) {
    LinuxProcessKiller killer("/nonexistent/quorvane-proc");
    EXPECT_TRUE(killer.killByImageName("x").has_value());
}

TEST(Terminate, EndsAChildByItsId) {
    Child child({"/bin/sleep", "30"});
    LinuxProcessKiller killer;
    EXPECT_EQ(killer.terminate(child.pid()), std::nullopt);
    EXPECT_EQ(child.endingSignal(), SIGKILL);
}

}  // namespace
}  // namespace quorvane
