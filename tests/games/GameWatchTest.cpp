/*
 * Drives the watch that notices a listed game starting and ending, over a fake process list and
 * real Qt timers. A game's start asks other programs to close and then taps the overlay button;
 * its end records the session, taps again and reopens what was closed, each as the settings say.
 * Tests change the fake's processes or files, then let events run until the watch has reacted.
 * Files and settings have to be in place before startWatch().
 */
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "Configurations/SettingsFile.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"
#include "GameSessions/GameWatchWidget.hpp"
#include "Configurations/GamesList.hpp"
#include "GameSessions/SessionRecord.hpp"
#include "Gui/NoticeLine.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::gui {
namespace {

using testing::FakePlatform;
using testing::FakeProcess;
using testing::waitUntil;

// Waited for with a bound on wall time that only a stuck poll reaches.
constexpr int kWaitMs = 20000;

// The path is made from the name, which is how a test can tell what gets reopened: chat.exe comes
// back as /apps/chat.exe. The last field differs with each pid.
FakeProcess running(std::int32_t pid, std::string name, double cpu = 3.0) {
    return {pid,
            Result<std::string>::success(name),
            Result<std::string>::success("/apps/" + name),
            Result<double>::success(cpu),
            Result<std::string>::success("host\\me"),
            100u + static_cast<unsigned>(pid)};
}

// The order of the members matters. `services` is built from the platform, window and texts above
// it, and `watch` comes last so that it is destroyed before the button and the other objects it
// was given.
class GameWatchTest : public ::testing::Test {
protected:
    GameWatchTest() : services(window, fp.ports(), texts) {
        fp.files.files[kSystemProcessListPath] = "System\n";
        fp.files.files[kWhitelistPath] = "{}";
        fp.processes.processes = {running(1, "chat.exe")};
        // Stands for the toggle: a tap starts an overlay when none runs, else stops it.
        QObject::connect(&overlayButton, &QPushButton::clicked, &overlayButton, [this] {
            // The overlay goes in and out of the same process list that holds the games, under pid
            // 900. An odd count of taps therefore means that it runs, an even one that it does
            // not.
            ++overlayTaps;
            auto& list = fp.processes.processes;
            auto overlay = std::find_if(list.begin(), list.end(), [](const FakeProcess& p) { return p.pid == 900; });
            FakeProcess started = running(900, "Overlay.exe", 0.1);
            started.exePath = Result<std::string>::success(testing::kFakeOverlayPath);
            if (overlay == list.end()) list.push_back(started);
            else list.erase(overlay);
        });
    }
    // Called by each test rather than by the constructor, so that the games and settings the test
    // writes are there when the watch is made.
    void startWatch() { watch = std::make_unique<GameWatch>(services, &overlayButton, overlayStarts, overlayTime, 10); }
    void startGame() { fp.processes.processes.push_back(running(50, "game.exe", 80)); }
    void endGame() {
        auto& list = fp.processes.processes;
        list.erase(std::remove_if(list.begin(), list.end(), [](const FakeProcess& p) { return p.pid == 50; }),
                   list.end());
    }
    // Looking up a missing path with [] adds an empty entry to the fake's files. A test that
    // checks that the record does not exist has to use count(), as the first one does.
    bool recorded() { return !parseSessions(fp.files.files[kGameSessionsPath]).empty(); }
    // True as soon as a program has been asked to close, which is not yet proof that it has ended.
    bool chatClosed() const { return !fp.killer.asked.empty(); }

    FakePlatform fp;
    TranslationTable texts;
    AppWindow window;
    Services services;
    QPushButton overlayButton;
    OverlayStarts overlayStarts;
    OverlayTimeField overlayTime;
    int overlayTaps = 0;
    std::unique_ptr<GameWatch> watch;
};

TEST_F(GameWatchTest, WithoutAGameListedNothingIsPolledOrWritten) {
    startWatch();
    EXPECT_FALSE(watch->polling());
    startGame();
    QApplication::processEvents();
    EXPECT_TRUE(fp.files.files.count(kGameSessionsPath) == 0);
    EXPECT_EQ(fp.files.writes + fp.files.appends, 0);
}

TEST_F(GameWatchTest, ASessionRunsFromTheGamesStartToItsEnd) {
    fp.files.files[kGamesPath] = R"({"game.exe":"true"})";
    // updateSettings gives back an error when it fails, so false here means that the settings were
    // written.
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) {
        s.optimizeWhenAGameStarts = true;
        s.startOverlayWithAGame = true;
        s.reopenWhenTheGameEnds = true;
    }));
    startWatch();
    EXPECT_TRUE(watch->polling());
    startGame();
    ASSERT_TRUE(waitUntil([&] { return chatClosed(); }, kWaitMs));
    EXPECT_EQ(fp.killer.askedNames(), std::vector<std::string>{"chat.exe"});
    EXPECT_EQ(overlayTaps, 1);
    endGame();
    ASSERT_TRUE(waitUntil([&] { return recorded(); }, kWaitMs));
    // The first tap started the overlay and this second one stopped it. chat.exe is started again
    // by the path it ran from.
    EXPECT_EQ(overlayTaps, 2);
    ASSERT_EQ(fp.launcher.starts.size(), 1u);
    EXPECT_EQ(fp.launcher.starts[0].program, "/apps/chat.exe");
}

// The five-second wait for a program that takes its time runs on timers: the window
// handles its events all along, and the overlay and the notice come after it.
TEST_F(GameWatchTest, TheWindowAnswersWhileTheStartWaitsForTheClosingPrograms) {
    fp.files.files[kGamesPath] = R"({"game.exe":"true"})";
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) {
        s.optimizeWhenAGameStarts = true;
        s.startOverlayWithAGame = true;
    }));
    // Pid 1 is chat.exe. It stays open after being asked, which holds the watch in its closing
    // phase until the test ends it below.
    fp.killer.closing[1].ignoresAsk = true;
    startWatch();
    startGame();
    ASSERT_TRUE(waitUntil([&] { return watch->closingForAGame(); }, kWaitMs));
    EXPECT_TRUE(chatClosed()) << "asked at once";
    std::optional<bool> closingWhenAnEventRan;
    // The shot runs from the event loop, so it only gets its turn if the wait does not block. The
    // optional tells "has not run yet" apart from "ran after the closing was over".
    QTimer::singleShot(0, &overlayButton, [&] { closingWhenAnEventRan = watch->closingForAGame(); });
    ASSERT_TRUE(waitUntil([&] { return closingWhenAnEventRan.has_value(); }, kWaitMs));
    EXPECT_TRUE(*closingWhenAnEventRan);
    EXPECT_EQ(overlayTaps, 0);
    // Only now is the program gone. The closing phase may end, and the overlay tap that was held
    // back until then follows.
    fp.killer.endedPids.insert(1);
    ASSERT_TRUE(waitUntil([&] { return !watch->closingForAGame(); }, kWaitMs));
    EXPECT_EQ(overlayTaps, 1);
    EXPECT_TRUE(watch->inSession());
}

TEST_F(GameWatchTest, TakingTheLastGameOffTheListEndsItsSession) {
    fp.files.files[kGamesPath] = R"({"game.exe":"true"})";
    startWatch();
    startGame();
    ASSERT_TRUE(waitUntil([&] { return watch->inSession(); }, kWaitMs));
    ASSERT_FALSE(removeGame(fp.ports(), "game.exe"));
    // removeGame changes the stored list, and the watch learns of it here. The session is recorded
    // within this call, so the checks below do not wait for a poll.
    watch->reloadGames();
    EXPECT_TRUE(recorded());
    EXPECT_FALSE(watch->polling());
}

TEST_F(GameWatchTest, ASessionRunningWhenTheWindowClosesIsRecorded) {
    fp.files.files[kGamesPath] = R"({"game.exe":"true"})";
    startWatch();
    // After the window has closed no later poll can be counted on, so the hook has to write the
    // running session before close() returns. That is why recorded() is checked without waiting.
    window.setCloseHook([this] { watch->recordAtClose(); });
    startGame();
    ASSERT_TRUE(waitUntil([&] { return watch->inSession(); }, kWaitMs));
    window.show();
    window.close();
    EXPECT_TRUE(recorded());
}

}  // namespace
}  // namespace quorvane::gui
