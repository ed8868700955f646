// The game detection on the Linux reader over a fake /proc tree: what the kernel does to
// a game's entry (exec, a folder made anew, a zombie, an id given out again) and what
// the detector must make of it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "GameSessions/GameDetector.hpp"
#include "Platform/Linux/ProcFiles.hpp"
#include "Platform/Linux/ProcessConnector.hpp"
#include "Platform/Linux/ProcessReader.hpp"
#include "optimizer/ProcTree.hpp"
#include "optimizer/ScriptedProcessEvents.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

using Kind = DetectorChange::Kind;
using testing::statLine;
using testing::statusText;

bool exactBytes(std::string_view a, std::string_view b) { return a == b; }

struct LinuxDetection : ::testing::Test {
    testing::TempFolder root;
    std::int64_t lastPid = 100;
    LinuxProcessReader reader{root.path().string(), [] { return Result<double>::success(1000.0); }, 0};
    GameDetector detector{reader, exactBytes};

    void SetUp() override {
        run(1, "init", 1);
        detector.setGames({"game"});
    }
    // The files of a process at `folder` (its id's, unless told otherwise).
    void write(int pid, const std::string& comm, long start, char state = 'S', std::string folder = {}) {
        if (folder.empty()) folder = std::to_string(pid);
        std::string stat = statLine(pid, comm, 1, 1, start);
        stat[stat.find(") S ") + 2] = state;
        root.write(folder + "/comm", comm + "\n");
        root.write(folder + "/stat", stat);
        root.write(folder + "/status", statusText(comm, 0));
        root.write(folder + "/cmdline", "/opt/" + comm + std::string(1, '\0'));
    }
    // A process made now: the kernel's last id given out moves.
    void run(int pid, const std::string& comm, long start) {
        write(pid, comm, start);
        givenOut(++lastPid);
    }
    void givenOut(std::int64_t pid) {
        lastPid = pid;
        root.write("loadavg", "0.10 0.10 0.10 1/90 " + std::to_string(pid) + "\n");
    }
};

TEST_F(LinuxDetection, AWrapperThatRunsTheGameSecondsAfterItsStartIsSeenAtTheNextPoll) {
    ASSERT_EQ(detector.poll().kind, Kind::None);
    run(300, "wrapper", 500);
    for (int poll = 0; poll < 5; ++poll) ASSERT_EQ(detector.poll().kind, Kind::None) << "poll " << poll;
    // exec: the same process, under its id and start, now runs the game.
    write(300, "game", 500);
    const DetectorChange change = detector.poll();
    EXPECT_EQ(change.kind, Kind::Started);
    EXPECT_EQ(change.game, "game");
}

// The same over the kernel's events (scripted): the exec is told, or lost with others,
// when the watch of new processes' names finds it.
struct ToldDetection : LinuxDetection {
    std::shared_ptr<testing::EventScript> script = std::make_shared<testing::EventScript>();
    LinuxProcessReader toldReader{root.path().string(), [] { return Result<double>::success(1000.0); }, 0,
                                  std::make_unique<testing::ScriptedProcessEvents>(script)};
    GameDetector toldDetector{toldReader, exactBytes};

    void SetUp() override {
        LinuxDetection::SetUp();
        toldDetector.setGames({"game"});
    }
};

TEST_F(ToldDetection, AWrapperThatRunsTheGameSecondsAfterItsStartIsSeenAtTheNextPoll) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the exec's event lost" : "the exec told");
        const int pid = lost ? 301 : 300;
        ASSERT_EQ(toldDetector.poll().kind, Kind::None);
        run(pid, "wrapper", 500);
        script->tell(ProcessEvent::Kind::Made, pid);
        for (int poll = 0; poll < 5; ++poll) ASSERT_EQ(toldDetector.poll().kind, Kind::None) << "poll " << poll;
        write(pid, "game", 500);
        if (lost) script->lose = true;
        else script->tell(ProcessEvent::Kind::Changed, pid);
        const DetectorChange change = toldDetector.poll();
        EXPECT_EQ(change.kind, Kind::Started);
        EXPECT_EQ(change.game, "game");
        std::filesystem::remove_all(root.path() / std::to_string(pid));
        script->tell(ProcessEvent::Kind::Ended, pid);
        ASSERT_EQ(toldDetector.poll().kind, Kind::Ended);
    }
}

TEST_F(LinuxDetection, AProcessFolderMadeAnewIsTheSameProcessAndKeepsTheSession) {
    run(300, "game", 500);
    ASSERT_EQ(detector.poll().kind, Kind::Started);
    // A fresh mount (or a reclaimed entry) gives the folder a new inode number.
    write(300, "game", 500, 'S', "300.new");
    std::filesystem::remove_all(root.path() / "300");
    std::filesystem::rename(root.path() / "300.new", root.path() / "300");
    run(301, "sh", 700);
    for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(detector.poll().kind, Kind::None) << "poll " << poll;
    EXPECT_TRUE(detector.inSession());
}

TEST_F(LinuxDetection, AZombieGameHasEndedTheSession) {
    run(300, "game", 500);
    ASSERT_EQ(detector.poll().kind, Kind::Started);
    write(300, "game", 500, 'Z');
    const DetectorChange change = detector.poll();
    EXPECT_EQ(change.kind, Kind::Ended);
    EXPECT_EQ(change.game, "game");
}

TEST_F(LinuxDetection, AGamesIdGivenToAnotherProcessAfterTheIdsWrappedEndsTheSession) {
    run(300, "game", 500);
    ASSERT_EQ(detector.poll().kind, Kind::Started);
    std::filesystem::remove_all(root.path() / "300");
    write(300, "editor", 900);
    givenOut(301);
    givenOut(300);
    EXPECT_EQ(detector.poll().kind, Kind::Ended);
}

TEST_F(LinuxDetection, AZombieIsNeverTakenForARunningGame) {
    write(300, "game", 500, 'Z');
    givenOut(300);
    EXPECT_EQ(detector.poll().kind, Kind::None);
    run(301, "game", 600);
    write(301, "game", 600, 'Z');
    EXPECT_EQ(detector.poll().kind, Kind::None);
}

// The machine's reader on the real /proc, with a launcher of this test's own that runs
// the game by exec when told to. Where the kernel's events are heard, the exec is found
// however long after the launcher's start; the listing finds it within the watch.
TEST(RealDetection, ALauncherThatRunsTheGameByExecStartsASession) {
    testing::TempFolder folder;
    const auto game = folder.path() / "quorvane-game";
    std::filesystem::copy_file("/bin/sleep", game);
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    const auto go = folder.path() / "go";
    KernelProcessEvents probe;
    probe.start();
    const bool told = probe.refusal().empty();
    probe.stop();
    SCOPED_TRACE(told ? "told by the kernel's events" : "listing: " + probe.refusal());
    const int pollsBeforeExec = told ? GameDetector::kWatchedPolls + 10 : 3;

    const LinuxProcessReader reader;
    GameDetector detector(reader, exactBytes);
    detector.setGames({"quorvane-game"});
    ASSERT_EQ(detector.poll().kind, Kind::None);
    testing::Child launcher({"/bin/sh", "-c",
                             "while [ ! -e '" + go.string() + "' ]; do sleep 0.01; done; exec '" + game.string() +
                                 "' 30"});
    ASSERT_GT(launcher.pid(), 0);
    for (int poll = 0; poll < pollsBeforeExec; ++poll) ASSERT_EQ(detector.poll().kind, Kind::None) << "poll " << poll;
    folder.write("go", "");
    // Until the launcher runs the game. The kernel names the program a moment before it
    // tells of the exec, so a poll in between may come too early; the next finds it.
    const auto runsTheGame = [&] { return procfs::imageName("/proc", launcher.pid()).value == "quorvane-game"; };
    for (int wait = 0; wait < 6000 && !runsTheGame(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(runsTheGame()) << "the launcher did not run the game in 30 s";
    DetectorChange change = detector.poll();
    for (int poll = 0; poll < 1000 && change.kind == Kind::None; ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        change = detector.poll();
    }
    EXPECT_EQ(change.kind, Kind::Started);
    EXPECT_EQ(change.game, "quorvane-game");
}

}  // namespace
}  // namespace quorvane
