// Killing by image name and by id. The killer reads a fake /proc tree that lists only
// children of this test, so no other process of the machine can be reached.
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <thread>

#include "Platform/Linux/ProcFiles.hpp"
#include "Platform/Linux/ProcessKiller.hpp"
#include "ProcTree.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using testing::Child;
using testing::statLine;
using testing::statusText;
using testing::TempFolder;

constexpr unsigned long kKernelThreadFlags = 0x00200040;  // PF_KTHREAD | PF_FORKNOEXEC

struct KillByName : ::testing::Test {
    TempFolder root;
    LinuxProcessKiller killer{root.path().string()};

    // Lists `pid` in the fake tree under `name`, owned by `uid`, child of `parent`.
    void list(pid_t pid, const std::string& name, unsigned uid = ::getuid(), int parent = 0,
              unsigned long flags = 4194304) {
        root.write(std::to_string(pid) + "/comm", name + "\n");
        root.write(std::to_string(pid) + "/status", statusText(name, uid, parent));
        root.write(std::to_string(pid) + "/stat", statLine(pid, name, 0, 0, 0, flags));
    }
};

struct TargetCase {
    const char* label;
    const char* listedName;
    unsigned uidOffset;  // added to our uid
    unsigned long flags;
    bool killed;
};

class KillTargets : public KillByName, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(KillTargets, OnlyOwnUserProcessesOfTheNameInAnyCase) {
    const auto& c = GetParam();
    Child victim({"/bin/sleep", "30"}), bystander({"/bin/sleep", "30"});
    list(victim.pid(), c.listedName, ::getuid() + c.uidOffset, 0, c.flags);
    list(bystander.pid(), "game.exe");  // so that the call always finds one
    EXPECT_EQ(killer.killByImageName("game.exe"), std::nullopt) << c.label;
    EXPECT_EQ(bystander.endingSignal(), SIGKILL);
    if (c.killed) {
        EXPECT_EQ(victim.endingSignal(), SIGKILL) << c.label;
    } else {
        EXPECT_TRUE(victim.untouched()) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KillTargets,
                         ::testing::Values(TargetCase{"same name", "game.exe", 0, 4194304, true},
                                           TargetCase{"other case", "Game.EXE", 0, 4194304, true},
                                           TargetCase{"other name", "game.ex", 0, 4194304, false},
                                           TargetCase{"other user", "game.exe", 4242, 4194304, false},
                                           TargetCase{"other user, other case", "GAME.exe", 4242, 4194304, false},
                                           TargetCase{"kernel thread", "game.exe", 0, kKernelThreadFlags, false}));

TEST_F(KillByName, NeverKillsItsOwnProcess) {
    list(::getpid(), "quorvane");
    auto error = killer.killByImageName("quorvane");  // reaching the next line is the proof
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "no process named \"quorvane\" found");
}

TEST_F(KillByName, NeverKillsAnAncestor) {
    // "We" are `self`; the fake tree makes `parent` our parent and `grandparent` its own.
    Child self({"/bin/sleep", "30"}), parent({"/bin/sleep", "30"}), grandparent({"/bin/sleep", "30"}),
        cousin({"/bin/sleep", "30"});
    list(self.pid(), "quorvane", ::getuid(), parent.pid());
    list(parent.pid(), "bash", ::getuid(), grandparent.pid());
    list(grandparent.pid(), "bash", ::getuid(), 0);
    list(cousin.pid(), "bash", ::getuid(), grandparent.pid());
    LinuxProcessKiller asSelf(root.path().string(), ::getuid(), self.pid());
    EXPECT_EQ(asSelf.killByImageName("bash"), std::nullopt);
    EXPECT_EQ(cousin.endingSignal(), SIGKILL);
    EXPECT_TRUE(parent.untouched());
    EXPECT_TRUE(grandparent.untouched());
    EXPECT_TRUE(self.untouched());
    EXPECT_TRUE(asSelf.terminate({parent.pid(), 0}).has_value());
    EXPECT_TRUE(parent.untouched());
}

// Inside a PID namespace of its own the grandchild is PID 1 there; the fake tree names
// PID 1 "init.exe". PID 1 ignores a SIGKILL from its own namespace, so the result, not
// the grandchild's end, tells whether one was sent.
TEST(KillByNamePidOne, NeverSignalsPidOne) {
    if (::geteuid() != 0) GTEST_SKIP() << "a PID namespace needs root";
    TempFolder root;
    root.write("1/comm", "init.exe\n");
    root.write("1/status", statusText("init.exe", ::getuid()));
    root.write("1/stat", statLine(1, "init.exe", 0, 0, 0));
    pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWPID) != 0) ::_exit(3);
        pid_t inner = ::fork();
        if (inner == 0) {
            LinuxProcessKiller killer(root.path().string(), ::getuid(), 999999);
            auto error = killer.killByImageName("init.exe");
            bool refusedByTerminate = killer.terminate({1, 0}).has_value();
            ::_exit(error.has_value() && refusedByTerminate ? 0 : 1);
        }
        int status = 0;
        ::waitpid(inner, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no PID namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a signal went to PID 1";
}

TEST_F(KillByName, NoneFoundIsAFailure) {
    Child child({"/bin/sleep", "30"});
    list(child.pid(), "other");
    EXPECT_EQ(killer.killByImageName("absent.exe"), "no process named \"absent.exe\" found");
    EXPECT_TRUE(child.untouched());
}

TEST(KillByNameRoot, MissingTreeIsAFailure) {
    LinuxProcessKiller killer("/nonexistent/quorvane-proc");
    EXPECT_TRUE(killer.killByImageName("x").has_value());
}

// The identity of one of the test's own children, read from the real /proc.
ProcessIdentity identityOf(pid_t pid) {
    auto marks = procfs::statMarks("/proc", pid);
    EXPECT_TRUE(marks.ok()) << marks.error.value_or("");
    return {pid, marks.value.started};
}

TEST(Terminate, EndsOnlyTheProcessThatStillHasItsStartTime) {
    Child child({"/bin/sleep", "30"});
    LinuxProcessKiller killer;
    const ProcessIdentity real = identityOf(child.pid());
    // What the id would name after the system gave it to another process.
    auto refused = killer.terminate({real.pid, real.started + 1});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->step, TerminateStep::Open);
    EXPECT_TRUE(child.untouched()) << "a process with another start time was ended";
    EXPECT_EQ(killer.terminate(real), std::nullopt);
    EXPECT_EQ(child.endingSignal(), SIGKILL);
    EXPECT_EQ(killer.terminate({0, 0})->step, TerminateStep::Open);
}

struct SignalCase {
    const char* label;
    bool force;
    int signal;
};

class PoliteAndForced : public ::testing::TestWithParam<SignalCase> {};

TEST_P(PoliteAndForced, ReachOnlyTheProcessThatStillHasItsStartTime) {
    const auto& c = GetParam();
    Child child({"/bin/sleep", "30"});
    LinuxProcessKiller killer;
    const ProcessIdentity real = identityOf(child.pid());
    // The same id, but another start: what the id would name after the system reused it.
    const ProcessIdentity other{real.pid, real.started + 1};
    auto send = [&](const ProcessIdentity& who) {
        return c.force ? killer.forceClose({who}) : killer.askToClose({who});
    };
    EXPECT_EQ(send(other), std::nullopt) << c.label;
    EXPECT_TRUE(child.untouched()) << c.label << ": a process with another start time was signalled";
    EXPECT_TRUE(killer.hasEnded(other));
    EXPECT_FALSE(killer.hasEnded(real));
    EXPECT_EQ(send(real), std::nullopt) << c.label;
    EXPECT_EQ(child.endingSignal(), c.signal) << c.label;
    EXPECT_TRUE(killer.hasEnded(real));
}

INSTANTIATE_TEST_SUITE_P(Cases, PoliteAndForced,
                         ::testing::Values(SignalCase{"asked", false, SIGTERM}, SignalCase{"forced", true, SIGKILL}));

TEST(PoliteClose, NeverReachesThisProcessOrItsAncestors) {
    LinuxProcessKiller killer;
    const ProcessIdentity self = identityOf(::getpid());
    EXPECT_TRUE(killer.askToClose({self}).has_value());  // reaching the next line is the proof
    EXPECT_TRUE(killer.forceClose({identityOf(::getppid())}).has_value());
    EXPECT_TRUE(killer.askToClose({{0, 0}}).has_value());
}

TEST(PoliteClose, AZombieHasEnded) {
    Child child({"/bin/true"});
    LinuxProcessKiller killer;
    const ProcessIdentity identity = identityOf(child.pid());
    // Not reaped yet: the table still lists it, as a zombie.
    bool zombie = false;
    for (int i = 0; i < 300 && !zombie; ++i) {
        auto marks = procfs::statMarks("/proc", child.pid());
        zombie = marks.ok() && marks.value.state == 'Z';
        if (!zombie) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(zombie);
    EXPECT_TRUE(killer.hasEnded(identity));
    EXPECT_EQ(child.exitStatus(), 0);
}

TEST(LaunchRecords, GiveTheArgumentsAndTheWorkingFolder) {
    TempFolder folder;
    const std::string where = std::filesystem::canonical(folder.path()).string();
    Child child({"/bin/sh", "-c", "cd '" + where + "' && exec /bin/sleep 30 1 2"});
    LinuxProcessKiller killer;
    // The shell runs sleep in its own process once it has changed folder.
    Result<LaunchRecord> launch = Result<LaunchRecord>::failure("not read");
    for (int i = 0; i < 300; ++i) {
        launch = killer.launchRecord(identityOf(child.pid()));
        if (launch.ok() && launch.value.workingFolder == where && !launch.value.arguments.empty() &&
            launch.value.arguments.front() == "30")
            break;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(launch.ok()) << launch.error.value_or("");
    EXPECT_EQ(launch.value, (LaunchRecord{{"30", "1", "2"}, where, ""}));
    EXPECT_FALSE(killer.launchRecord({child.pid(), identityOf(child.pid()).started + 1}).ok())
        << "read from a process with another start time";
}

TEST(LaunchRecords, NameTheScriptItselfWhenAnInterpreterRunsIt) {
    TempFolder folder;
    folder.write("looper", "#!/bin/sh\nwhile :; do sleep 1; done\n");
    const auto script = (folder.path() / "looper").string();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    Child child({script, "--quiet"});
    LinuxProcessKiller killer;
    Result<LaunchRecord> launch = Result<LaunchRecord>::failure("not read");
    for (int i = 0; i < 300; ++i) {
        launch = killer.launchRecord(identityOf(child.pid()));
        if (launch.ok() && !launch.value.program.empty()) break;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(launch.ok()) << launch.error.value_or("");
    EXPECT_EQ(launch.value.program, script);
    EXPECT_EQ(launch.value.arguments, (std::vector<std::string>{"--quiet"}));
}

}  // namespace
}  // namespace quorvane
