/*
 * Tests two things against an in-memory fake platform: the games list stored as JSON, and the
 * runner that follows one game session from begin to end. The session tests prepare fake files,
 * processes and batteries, call begin, move the clock or batteries by hand between looks, and
 * finish with end or recordAtClose. They then check what left the runner: programs asked to close
 * or started, hook calls, notices and the session record parsed back from its file. No real time
 * passes, so a wait or a change of charger takes effect when a test calls lookAtClosing or
 * watchBatteries. The battery tests build on the same fixture, adding earlier sessions from which
 * a time left can be worked out.
 */
#include <gtest/gtest.h>

#include "Configurations/SettingsFile.hpp"
#include "GameSessions/GameSessionRunner.hpp"
#include "Configurations/GamesList.hpp"
#include "Optmizer/ClosedProgramsLog.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Reopen/Reopen.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::FakeProcess;
using Names = std::vector<std::string>;

TEST(GamesList, MissingOrEmptyFileIsNoGameAndIsNotWritten) {
    FakePlatform fp;
    // The first read has no file at all and the second an empty one. Neither counts as damage, so
    // there is no notice, and reading must not create the file.
    EXPECT_TRUE(readGames(fp.ports()).games.empty());
    fp.files.files[kGamesPath] = "";
    const GamesRead read = readGames(fp.ports());
    EXPECT_TRUE(read.games.empty());
    EXPECT_FALSE(read.notice);
    EXPECT_EQ(fp.files.writes, 0);
}

TEST(GamesList, OnlyTheStringTrueMarksAGame) {
    FakePlatform fp;
    // Each entry tries one rule: the JSON boolean true does not count, nor does the string
    // "false", and an empty name is dropped even when marked "true". The names come back sorted,
    // although b.exe stands first in the file.
    fp.files.files[kGamesPath] = R"({"b.exe":"true","a.exe":"true","c.exe":true,"d.exe":"false","":"true"})";
    EXPECT_EQ(readGames(fp.ports()).games, (Names{"a.exe", "b.exe"}));
}

TEST(GamesList, BrokenFileIsNoGameWithANoticeAndIsBackedUpBeforeTheFirstWrite) {
    FakePlatform fp;
    // This is valid JSON but an array instead of an object, so the wrong shape alone is enough to
    // count as broken.
    fp.files.files[kGamesPath] = "[\"game.exe\"]";
    const GamesRead read = readGames(fp.ports());
    EXPECT_TRUE(read.games.empty());
    ASSERT_TRUE(read.notice);
    EXPECT_EQ(read.notice->parts.at(0).key, "notice games broken");
    EXPECT_EQ(fp.files.writes, 0);
    ASSERT_FALSE(addGame(fp.ports(), "game.exe"));
    // Adding a game starts from an empty list here, which would lose the old text; the backup must
    // therefore hold it byte for byte, while the new file contains just the added game.
    EXPECT_EQ(fp.files.files[std::string(kGamesPath) + ".bak"], "[\"game.exe\"]");
    EXPECT_EQ(fp.files.files[kGamesPath], R"({"game.exe":"true"})");
}

TEST(GamesList, AddAndRemoveKeepTheOtherKeys) {
    FakePlatform fp;
    fp.files.files[kGamesPath] = R"({"old.exe":"false","keep.exe":"true"})";
    ASSERT_FALSE(addGame(fp.ports(), "new.exe"));
    ASSERT_FALSE(removeGame(fp.ports(), "keep.exe"));
    // Removing a game erases its key instead of setting it to "false", while an entry that already
    // says "false" survives both edits. The keys are written in sorted order.
    EXPECT_EQ(fp.files.files[kGamesPath], R"({"new.exe":"true","old.exe":"false"})");
}

TEST(GamesList, AnUnreadableFileIsNeverReplaced) {
    FakePlatform fp;
    fp.files.files[kGamesPath] = R"({"a.exe":"true"})";
    // The content is there but cannot be read. Treating that as an empty list would let the next
    // add overwrite a.exe, so addGame hands back the read error and writes nothing.
    fp.files.unreadable[kGamesPath] = "permission denied";
    EXPECT_EQ(readGames(fp.ports()).notice->parts.at(0).key, "notice games unreadable");
    EXPECT_EQ(addGame(fp.ports(), "b.exe"), Error("permission denied"));
    EXPECT_EQ(fp.files.writes, 0);
}

FakeProcess running(std::int32_t pid, std::string name, std::string path, double cpu) {
    // Each lookup on the process succeeds, so tests built on this helper do not cover a process
    // whose name, path or load cannot be read.
    return {pid, Result<std::string>::success(std::move(name)), Result<std::string>::success(std::move(path)),
            Result<double>::success(cpu), Result<std::string>::success("host\\me")};
}

// Builds one discharging battery with a fixed full charge of 50000 mWh, so the argument sets the
// percentage too: 40000 gives 80 % and 21800 gives 43.6 %. No power rate is set here; tests that
// need one fill it in themselves.
BatteryList oneBattery(double currentMWh) {
    BatteryReading reading;
    reading.State = BatteryState::Discharging;
    reading.Current = currentMWh;
    reading.Full = 50000;
    reading.Voltage = 12;
    return BatteryList{{reading}, {}};
}

// Answers as the event loop would, when the test says so.
struct FakeProfileHolder final : PowerProfileHolder {
    // Each request is appended, so the size tells how often the runner asked and a second hold of
    // the same profile stays visible.
    std::vector<std::string> held;
    int releases = 0;
    // Kept from the latest hold, replacing any earlier callback. It can outlive the runner that
    // passed it in, which one test below relies on.
    PowerProfileEvents events;
    void hold(const std::string& profile, const std::string&, PowerProfileEvents answer) override {
        held.push_back(profile);
        events = std::move(answer);
    }
    void release() override { ++releases; }
    // Call it after a hold: the event names the last requested profile, and held.back() on an
    // empty vector is undefined.
    void answer(PowerProfileEvent::Kind kind) { events(PowerProfileEvent{kind, held.back(), "why"}); }
};

// Shared fixture for the session tests. The hooks capture this object and record what the runner
// does into its members, so a test can compare counts, texts and order afterwards.
struct SessionRun : ::testing::Test {
    FakePlatform fp;
    std::vector<Notice> notices;
    int overlayStarts = 0;
    int overlayStops = 0;
    // Makes the start hook answer false, which tells the runner that the overlay was not started
    // for this session and so is not its to stop.
    bool overlayWasRunning = false;
    FakeProfileHolder profiles;
    std::optional<double> averagedHours;
    // Every text sent to the overlay, in order. An empty optional is a message as well: it tells
    // the overlay to go back to the battery's own time.
    std::vector<std::optional<std::string>> overlayTimes;
    // Members are built in the order they are declared, so the platform and the recorders the
    // hooks point at must stay above the runner. They are then also destroyed after it.
    GameSessionRunner runner{fp.ports(), hooks()};

    SessionHooks hooks() {
        SessionHooks made;
        made.startOverlay = [this] {
            ++overlayStarts;
            return !overlayWasRunning;
        };
        made.stopOverlay = [this] { ++overlayStops; };
        made.notices = [this](Notice n) { notices.push_back(std::move(n)); };
        made.profiles = &profiles;
        made.averagedHoursLeft = [this](const BatteryList&) { return averagedHours; };
        made.overlayTimeLeft = [this](std::optional<std::string> text) { overlayTimes.push_back(std::move(text)); };
        return made;
    }
    ProtectedName isGame = [](const std::string& name) { return name == "game.exe"; };

    void SetUp() override {
        fp.files.files[kSystemProcessListPath] = "System\n";
        fp.files.files[kWhitelistPath] = R"({"keep.exe":"true"})";
        // Of these three, chat.exe with pid 2 is the one an optimizing start may close: the game
        // is shielded by isGame and keep.exe by the whitelist. Tests steer its behaviour through
        // killer.closing[2].
        fp.processes.processes = {running(1, "game.exe", "/games/game.exe", 90.0),
                                  running(2, "chat.exe", "/apps/chat.exe", 4.0),
                                  running(3, "keep.exe", "/apps/keep.exe", 3.0)};
        fp.battery.set(oneBattery(40000));
    }
    void switchesOn(bool optimize, bool overlay, bool reopen) {
        // A failed ASSERT here leaves this helper but not the calling test, which would then go on
        // with the settings as they were.
        ASSERT_FALSE(updateSettings(fp.ports(), [&](Settings& s) {
            s.optimizeWhenAGameStarts = optimize;
            s.startOverlayWithAGame = overlay;
            s.reopenWhenTheGameEnds = reopen;
        }));
    }
    std::string lastNoticeKey() const { return notices.empty() ? "" : notices.back().parts.at(0).key; }
};

TEST_F(SessionRun, WithEveryThingOffOnlyTheSessionIsRecorded) {
    runner.begin("game.exe", isGame);
    fp.clock.epochSeconds += 2520;
    fp.battery.set(oneBattery(21800));
    runner.end();
    EXPECT_TRUE(fp.killer.asked.empty());
    EXPECT_TRUE(fp.launcher.starts.empty());
    EXPECT_EQ(overlayStarts + overlayStops, 0);
    // The record is the one file written.
    EXPECT_EQ(fp.files.writes, 0);
    // The three files are the two from SetUp and the session record. Size and count are checked
    // before the lookup below, because operator[] would insert a missing key and change the
    // result.
    EXPECT_EQ(fp.files.files.size(), 3u);
    EXPECT_EQ(fp.files.files.count(kClosedProcessLogPath), 0u);
    const auto records = parseSessions(fp.files.files[kGameSessionsPath]);
    const std::int64_t start = fp.clock.epochSeconds - 2520;
    // 40000 to 21800 mWh is 18.2 Wh, and 80 % falls to 43.6 % of 50000. The 2520 seconds are 0.7
    // h, so the average is 18.2 / 0.7 = 26 W; the last value is the time on battery, here the
    // whole session.
    EXPECT_EQ(records, (std::vector<GameSessionRecord>{{start, start + 2520, "game.exe", 80, 43.6, 18.2, 26, 2520}}));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].parts.at(0).key, "notice game started");
    const NoticePart ended = notices[1].parts.at(0);
    EXPECT_EQ(ended.key, "notice game ended");
    // The same figures as told to the user, with the length in minutes: 2520 / 60 = 42.
    EXPECT_EQ(ended.arguments, (Names{"game.exe", "42", "18.2", "26"}));
}

// Some batteries report their power but hold their energy counter for minutes at a
// time: the session then counts the energy from the power readings along it.
TEST_F(SessionRun, ASessionOverAnEnergyCounterThatDoesNotMoveCountsThePowerReadings) {
    struct PowerCase {
        const char* name;
        bool rateReported;
        double expectedWh;
        double expectedW;
    };
    const PowerCase cases[] = {
        {"13 W reported all along", true, 6.5, 13},
        {"no power reported either", false, 0, 0},
    };
    for (const auto& c : cases) {
        FakePlatform platform;
        // No hook is set, so begin, the looks and end must all work without an overlay, a notice
        // receiver or a profile holder.
        GameSessionRunner session(platform.ports(), SessionHooks{});
        BatteryList held = oneBattery(40000);
        held.readings[0]->Discharging = true;
        held.readings[0]->ChargeRate = c.rateReported ? 13000 : 0;
        // With this flag off, the rate of 0 means unknown and not a measured zero; the session
        // then has no source of energy and records 0.
        held.readings[0]->RateReported = c.rateReported;
        platform.battery.set(held);
        session.begin("game.exe", isGame);
        // Thirty looks one minute apart at 13000 mW add up to 13 W x 0.5 h = 6.5 Wh, while the
        // counter stays at 40000 throughout.
        for (int minute = 0; minute < 30; ++minute) {
            platform.clock.epochSeconds += 60;
            session.watchBatteries();
        }
        session.end();
        const auto records = parseSessions(platform.files.files[kGameSessionsPath]);
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_NEAR(records[0].energyWh, c.expectedWh, 1e-9) << c.name;
        EXPECT_NEAR(records[0].averageW, c.expectedW, 1e-9) << c.name;
    }
}

// A counter that moves is the better figure, however the power readings add up.
TEST_F(SessionRun, AMovingEnergyCounterIsTheSessionsEnergy) {
    BatteryList draining = oneBattery(40000);
    draining.readings[0]->Discharging = true;
    // Summed over the hour, this rate would give 50 Wh. The counter drops from 40000 to 30000 mWh,
    // so the record must say 10 Wh.
    draining.readings[0]->ChargeRate = 50000;
    fp.battery.set(draining);
    runner.begin("game.exe", isGame);
    fp.clock.epochSeconds += 3600;
    runner.watchBatteries();
    draining.readings[0]->Current = 30000;
    fp.battery.set(draining);
    runner.end();
    const auto records = parseSessions(fp.files.files[kGameSessionsPath]);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].energyWh, 10, 1e-9);
}

TEST_F(SessionRun, ARecordLostToAFullDiskIsToldWithTheEnd) {
    fp.files.unwritable[kGameSessionsPath] = "write logs/gameSessions.tsv: no space left on device";
    runner.begin("game.exe", isGame);
    fp.clock.epochSeconds += 600;
    runner.end();
    ASSERT_EQ(notices.size(), 2u);
    const auto& parts = notices[1].parts;
    // The failure is a second part of the end notice and not a notice of its own, and its detail
    // carries the write error unchanged.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].key, "notice game ended");
    EXPECT_EQ(parts[1].key, "notice game not recorded");
    EXPECT_EQ(parts[1].detail, "write logs/gameSessions.tsv: no space left on device");
}

TEST_F(SessionRun, TheStartClosesWhatIsNotWhitelistedButNeverTheGame) {
    switchesOn(true, false, false);
    runner.begin("game.exe", isGame);
    EXPECT_EQ(fp.killer.askedNames(), (Names{"chat.exe"}));
    EXPECT_TRUE(fp.killer.forced.empty()) << "nobody is there to agree to a force";
    // The fake ends chat.exe as soon as it is asked, so begin completes the start by itself and no
    // call to lookAtClosing is needed. The "1" in the arguments counts the programs closed.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parts.at(0).key, "notice game started closed");
    EXPECT_EQ(notices[0].parts.at(0).arguments, (Names{"game.exe", "1"}));
    runner.end();
    EXPECT_TRUE(fp.launcher.starts.empty()) << "reopen was off";
}

// The wait for what the start asked to close is looked at in steps, never slept
// through on the event loop; the notice and the overlay come once it is over.
TEST_F(SessionRun, TheStartIsCompletedByLooksAfterTheAskedProgramsHaveEnded) {
    switchesOn(true, true, false);
    // chat.exe now needs two looks to end, which keeps the start open after begin returns.
    fp.killer.closing[2].looksBeforeEnd = 2;
    runner.begin("game.exe", isGame);
    EXPECT_EQ(fp.killer.askedNames(), (Names{"chat.exe"}));
    EXPECT_TRUE(runner.closing());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(overlayStarts, 0);
    // The limit of ten looks turns a wait that never finishes into a failed assertion instead of
    // an endless loop.
    for (int look = 0; look < 10 && runner.closing(); ++look) runner.lookAtClosing();
    ASSERT_FALSE(runner.closing());
    // One look too many must change nothing: the notice and the overlay start below still have to
    // be there exactly once.
    runner.lookAtClosing();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parts.at(0).key, "notice game started closed");
    EXPECT_EQ(notices[0].parts.at(0).arguments, (Names{"game.exe", "1"}));
    EXPECT_EQ(overlayStarts, 1);
    EXPECT_TRUE(runner.running());
}

TEST_F(SessionRun, AGameEndingDuringTheWaitCompletesTheStartFirst) {
    switchesOn(true, false, true);
    // chat.exe never reacts to being asked, so the wait is still open when the game ends.
    fp.killer.closing[2].ignoresAsk = true;
    runner.begin("game.exe", isGame);
    ASSERT_TRUE(runner.closing());
    runner.end();
    // Order matters: end first finishes the start, reporting 0 closed and chat.exe as still open,
    // and then tells the end. Nobody forces chat.exe, and as it never ended, it must not be logged
    // or launched a second time.
    ASSERT_EQ(notices.size(), 2u);
    ASSERT_EQ(notices[0].parts.size(), 2u);
    EXPECT_EQ(notices[0].parts[0].arguments, (Names{"game.exe", "0"}));
    EXPECT_EQ(notices[0].parts[1].key, "notice game still open");
    EXPECT_EQ(notices[0].parts[1].detail, "chat.exe");
    EXPECT_EQ(notices[1].parts.at(0).key, "notice game ended");
    EXPECT_EQ(fp.files.files[kClosedProcessLogPath], "") << "nothing ended, so nothing may be reopened";
    EXPECT_TRUE(fp.launcher.starts.empty());
    EXPECT_TRUE(fp.killer.forced.empty());
    EXPECT_FALSE(runner.running());
}

TEST_F(SessionRun, QuorvaneClosingDuringTheWaitRecordsTheSessionAndStartsNothing) {
    switchesOn(true, true, true);
    fp.killer.closing[2].ignoresAsk = true;
    runner.begin("game.exe", isGame);
    // Unlike end, this drops the pending wait without completing the start: the overlay stays off
    // although its switch is on, yet the session still gets its record.
    runner.recordAtClose();
    EXPECT_EQ(overlayStarts, 0);
    EXPECT_EQ(fp.files.files[kClosedProcessLogPath], "");
    EXPECT_EQ(parseSessions(fp.files.files[kGameSessionsPath]).size(), 1u);
    EXPECT_FALSE(runner.running());
    EXPECT_FALSE(runner.closing());
}

TEST_F(SessionRun, TheEndReopensOnlyWhatThisSessionClosed) {
    switchesOn(true, false, true);
    // With pid 2 already gone, music.exe is the one program this session closes itself.
    fp.killer.endedPids.insert(2);  // chat.exe ended by itself before the ask
    fp.processes.processes.push_back(running(4, "music.exe", "/apps/music.exe", 2.0));
    runner.begin("game.exe", isGame);
    // A tap of Optimize during the session closes more; the session's reopen leaves it.
    fp.files.files[kClosedProcessLogPath] = "other.exe: /apps/other.exe";
    runner.end();
    // The log was replaced while the session ran and no longer names music.exe, so the runner has
    // to remember its own closes. Taking the list from the log would start other.exe instead.
    ASSERT_EQ(fp.launcher.starts.size(), 1u);
    EXPECT_EQ(fp.launcher.starts[0].program, "/apps/music.exe");
}

// Optimize, then a session, then Reopen: the session's closes are added to what the
// user's Optimize left, what the session reopened is taken out again, and Reopen starts
// each program that is still closed once.
TEST_F(SessionRun, ASessionSharesTheClosedProgramsRecordWithAnEarlierOptimize) {
    struct RecordCase {
        const char* name;
        bool reopenAtTheEnd;
        bool chatFailsToStart;
        // Lines of the form "name: path", oldest first. A program leaves the log once it has been
        // started again successfully, so a failed start keeps chat.exe in it for a later Reopen.
        std::string logAfterTheSession;
        // Counts attempts, not successes: the fake launcher notes a start even when it fails,
        // which is why the third case lists chat.exe here and again under Reopen.
        Names startedBySession;
        Names startedByReopen;
    };
    const std::string earlier = "notes: /apps/notes";
    const std::string both = earlier + "\nchat.exe: /apps/chat.exe";
    const RecordCase cases[] = {
        {"the session reopens what it closed", true, false, earlier, {"/apps/chat.exe"}, {"/apps/notes"}},
        {"reopen at the end is off", false, false, both, {}, {"/apps/notes", "/apps/chat.exe"}},
        {"the session's reopen fails", true, true, both, {"/apps/chat.exe"}, {"/apps/notes", "/apps/chat.exe"}},
    };
    for (const auto& c : cases) {
        FakePlatform platform;
        // Each case gets its own platform seeded with copies, so the log and launches of one case
        // cannot leak into the next.
        platform.files.files = fp.files.files;
        platform.processes.processes = fp.processes.processes;
        platform.files.files[kClosedProcessLogPath] = earlier;
        platform.files.files[kClosedProcessLaunchPath] =
            R"([{"exePath":"/apps/notes","arguments":["draft.txt"],"workingFolder":"/home/me"}])";
        // The launch details the killer reports for chat.exe. They must travel through the
        // session's record, because the check at the end expects Reopen to pass "--tray" again.
        platform.killer.closing[2].launch = LaunchRecord{{"--tray"}, "/home/me", ""};
        if (c.chatFailsToStart) platform.launcher.failingPrograms["/apps/chat.exe"] = "no such file";
        ASSERT_FALSE(updateSettings(platform.ports(), [&](Settings& s) {
            s.optimizeWhenAGameStarts = true;
            s.reopenWhenTheGameEnds = c.reopenAtTheEnd;
        }));
        GameSessionRunner session(platform.ports(), SessionHooks{});
        session.begin("game.exe", isGame);
        EXPECT_EQ(platform.killer.askedNames(), (Names{"chat.exe"})) << c.name;
        EXPECT_EQ(platform.files.files[kClosedProcessLogPath], both) << c.name;
        session.end();
        EXPECT_EQ(platform.files.files[kClosedProcessLogPath], c.logAfterTheSession) << c.name;
        Names starts;
        for (const auto& start : platform.launcher.starts) starts.push_back(start.program);
        EXPECT_EQ(starts, c.startedBySession) << c.name;

        // Forget the session's launches and let chat.exe start again, so that what follows shows
        // Reopen's own work.
        platform.launcher.starts.clear();
        platform.launcher.failingPrograms.clear();
        EXPECT_FALSE(Reopen_function(platform.ports())) << c.name;
        starts.clear();
        for (const auto& start : platform.launcher.starts) starts.push_back(start.program);
        EXPECT_EQ(starts, c.startedByReopen) << c.name;
        // Each program comes back as it had been started.
        ASSERT_FALSE(platform.launcher.starts.empty()) << c.name;
        // The first start is /apps/notes in every case, since the session's closes are appended
        // behind the earlier entry. chat.exe appears as a second start where the session did not
        // bring it back.
        EXPECT_EQ(platform.launcher.starts[0].arguments, (Names{"draft.txt"})) << c.name;
        if (starts.size() == 2) {
            EXPECT_EQ(platform.launcher.starts[1].arguments, (Names{"--tray"})) << c.name;
        }
    }
}

// A record that cannot be read cannot be added to without losing it: the session's run
// closes nothing and says why.
TEST_F(SessionRun, ARecordThatCannotBeReadStopsTheSessionsRunAndIsKept) {
    switchesOn(true, false, true);
    fp.files.files[kClosedProcessLogPath] = "notes: /apps/notes";
    fp.files.unreadable[kClosedProcessLogPath] = "permission denied";
    runner.begin("game.exe", isGame);
    // chat.exe could be closed here, but the record is checked before anyone is asked: a program
    // closed without an entry could not be reopened later.
    EXPECT_TRUE(fp.killer.asked.empty());
    EXPECT_EQ(fp.files.files[kClosedProcessLogPath], "notes: /apps/notes");
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_EQ(notices[0].parts.size(), 2u);
    EXPECT_EQ(notices[0].parts[1].key, "notice game optimize failed");
    EXPECT_NE(notices[0].parts[1].detail.find("permission denied"), std::string::npos);
}

TEST_F(SessionRun, AnOverlayStartedForTheSessionIsStoppedAtItsEnd) {
    switchesOn(false, true, false);
    runner.begin("game.exe", isGame);
    EXPECT_EQ(overlayStarts, 1);
    runner.end();
    EXPECT_EQ(overlayStops, 1);
}

TEST_F(SessionRun, AnOverlayThatWasRunningAlreadyIsLeftRunning) {
    switchesOn(false, true, true);
    overlayWasRunning = true;
    runner.begin("game.exe", isGame);
    runner.end();
    EXPECT_EQ(overlayStops, 0);
}

TEST_F(SessionRun, AFailedRunIsToldAndQuorvaneGoesOn) {
    switchesOn(true, false, false);
    // A missing whitelist must fail the run. Read as an empty one, it would leave keep.exe
    // unprotected. The session itself carries on, so its end can still be recorded.
    fp.files.files.erase(kWhitelistPath);
    runner.begin("game.exe", isGame);
    EXPECT_TRUE(fp.killer.asked.empty());
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_EQ(notices[0].parts.size(), 2u);
    EXPECT_EQ(notices[0].parts[1].key, "notice game optimize failed");
    EXPECT_TRUE(runner.running());
}

TEST_F(SessionRun, ASessionRunningAtCloseIsRecordedWithoutReopening) {
    switchesOn(true, true, true);
    runner.begin("game.exe", isGame);
    fp.clock.epochSeconds += 60;
    fp.battery.set(oneBattery(39000));
    runner.recordAtClose();
    // chat.exe was closed at the start and reopening is switched on, but at close nothing is
    // launched and the overlay is not told to stop. The record is still complete: 40000 to 39000
    // mWh is 1 Wh.
    EXPECT_TRUE(fp.launcher.starts.empty());
    EXPECT_EQ(overlayStops, 0);
    const auto records = parseSessions(fp.files.files[kGameSessionsPath]);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].energyWh, 1, 1e-9);
    EXPECT_FALSE(runner.running());
}

TEST_F(SessionRun, ABrokenSettingsFileMeansEverythingOffAndIsTold) {
    // The JSON breaks off in the middle of true. The visible beginning must not count as switched
    // on, so chat.exe is left alone.
    fp.files.files[kSettingsPath] = "{\"optimizeWhenAGameStarts\":tr";
    runner.begin("game.exe", isGame);
    EXPECT_TRUE(fp.killer.asked.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parts.back().key, "notice settings broken");
}

// Two earlier sessions of the game at 25 W on battery, and a battery of 25 Wh.
struct BatterySession : SessionRun {
    void SetUp() override {
        // The base SetUp comes first, because the sessions, the battery and the profile set below
        // replace or add to what it prepares.
        SessionRun::SetUp();
        // Tab-separated, in the order start, end, game, percent at start and end, Wh, average W
        // and seconds on battery. At 25 W, the 25000 mWh set below last exactly one hour.
        fp.files.files[kGameSessionsPath] = std::string(kGameSessionsHeader) +
                                            "1000\t4600\tgame.exe\t80.00\t50.00\t25.00\t25.00\t3600\n"
                                            "5000\t8600\tgame.exe\t80.00\t50.00\t25.00\t25.00\t3600\n";
        fp.battery.set(oneBattery(25000));
        ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) { s.gamePowerProfile = "performance"; }));
    }
    static BatteryList plugged(double currentMWh) {
        BatteryList list = oneBattery(currentMWh);
        list.readings[0]->PowerOnline = true;
        list.readings[0]->State = BatteryState::Charging;
        return list;
    }
    std::vector<std::string> keysOf(const Notice& notice) const {
        std::vector<std::string> keys;
        for (const auto& part : notice.parts) keys.push_back(part.key);
        return keys;
    }
    // Returns null when the notice has no such part. The pointer leads into the notice, so use it
    // before another notice arrives: a growing vector may move its elements.
    const NoticePart* part(const Notice& notice, const std::string& key) const {
        for (const auto& one : notice.parts)
            if (one.key == key) return &one;
        return nullptr;
    }
};

TEST_F(BatterySession, TheStartOnBatteryTellsTheGamesTimeLeftAndHoldsTheProfile) {
    runner.begin("game.exe", isGame);
    ASSERT_EQ(notices.size(), 1u);
    const NoticePart* left = part(notices[0], "notice game time left");
    ASSERT_NE(left, nullptr) << "parts: " << ::testing::PrintToString(keysOf(notices[0]));
    EXPECT_EQ(left->arguments, (Names{"1 h 0 min", "game.exe", "25"}));
    EXPECT_EQ(profiles.held, (Names{"performance"}));
    ASSERT_FALSE(overlayTimes.empty());
    EXPECT_EQ(overlayTimes.back(), std::optional<std::string>("1 h 0 min"));
    profiles.answer(PowerProfileEvent::Kind::Held);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(keysOf(notices.back()), (Names{"notice game started", "notice game time left", "notice profile held"}))
        << "the answer joins the start's line, which it would otherwise replace";
    EXPECT_EQ(notices.back().parts.back().arguments, (Names{"performance"}));

    runner.end();
    EXPECT_EQ(profiles.releases, 1);
    EXPECT_EQ(keysOf(notices.back()), (Names{"notice game ended", "notice profile released ended"}));
    EXPECT_EQ(overlayTimes.back(), std::nullopt) << "the overlay shows the battery's own time again";
}

TEST_F(BatterySession, TooFewSessionsLetTheAveragedTimeLeftStandIn) {
    // One earlier session is not enough for a figure of the game's own, whereas the two from SetUp
    // are. The 2.5 averaged hours become "2 h 30 min", and the text carries no watt figure for the
    // game.
    fp.files.files[kGameSessionsPath] = std::string(kGameSessionsHeader) +
                                        "1000\t4600\tgame.exe\t80.00\t50.00\t25.00\t25.00\t3600\n";
    averagedHours = 2.5;
    runner.begin("game.exe", isGame);
    const NoticePart* left = part(notices.at(0), "notice game time left averaged");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->arguments, (Names{"2 h 30 min", "game.exe"}));
}

TEST_F(BatterySession, OnTheChargerNothingIsHeldNorTold) {
    fp.battery.set(plugged(25000));
    runner.begin("game.exe", isGame);
    EXPECT_EQ(keysOf(notices.at(0)), (Names{"notice game started"}));
    EXPECT_TRUE(profiles.held.empty());
    runner.end();
    // Nothing was held, so nothing may be released; the number of releases has to match what the
    // runner actually asked for.
    EXPECT_EQ(profiles.releases, 0);
    const auto records = parseSessions(fp.files.files[kGameSessionsPath]);
    // The session is recorded on the charger as well, with no seconds on battery.
    EXPECT_EQ(records.back().onBatterySeconds, 0);
}

TEST_F(BatterySession, AnEmptyProfileLeavesTheSystemsAlone) {
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) { s.gamePowerProfile = ""; }));
    runner.begin("game.exe", isGame);
    runner.end();
    EXPECT_TRUE(profiles.held.empty());
    EXPECT_EQ(profiles.releases, 0);
}

// Plugged in mid-session: released at once; unplugged again: held again. The record
// counts only the time without a charger.
TEST_F(BatterySession, TheChargerReleasesTheProfileAndTheBatteryHoldsItAgain) {
    runner.begin("game.exe", isGame);
    profiles.answer(PowerProfileEvent::Kind::Held);
    fp.clock.epochSeconds += 600;
    fp.battery.set(plugged(24000));
    runner.watchBatteries();
    EXPECT_EQ(profiles.releases, 1);
    EXPECT_EQ(keysOf(notices.back()), (Names{"notice profile released charger"}));
    EXPECT_EQ(overlayTimes.back(), std::nullopt);
    fp.clock.epochSeconds += 300;
    // Still plugged in: a look that finds no change must not release the profile a second time.
    runner.watchBatteries();
    EXPECT_EQ(profiles.releases, 1) << "released once";
    fp.clock.epochSeconds += 300;
    fp.battery.set(oneBattery(25000));
    runner.watchBatteries();
    // The profile is asked for anew after unplugging, and the time left is told again with it, so
    // the later answer joins that notice.
    EXPECT_EQ(profiles.held, (Names{"performance", "performance"}));
    EXPECT_EQ(lastNoticeKey(), "notice game time left");
    profiles.answer(PowerProfileEvent::Kind::Held);
    EXPECT_EQ(keysOf(notices.back()), (Names{"notice game time left", "notice profile held"}));
    fp.clock.epochSeconds += 100;
    runner.end();
    EXPECT_EQ(profiles.releases, 2);
    const auto records = parseSessions(fp.files.files[kGameSessionsPath]);
    // Each stretch counts by the state found at the look before it: the first 600 s count although
    // the look ending them sees the charger, the two stretches of 300 s do not, and the last 100 s
    // do, which gives 700.
    EXPECT_EQ(records.back().onBatterySeconds, 700);
}

TEST_F(BatterySession, TheTimeLeftIsToldAgainOnceItChangedByAQuarter) {
    runner.begin("game.exe", isGame);
    const std::size_t told = notices.size();
    // Down 24 % from the one hour told at the start, so no new notice yet. The overlay shows whole
    // minutes rounded down: 0.76 h is 45.6 min.
    fp.battery.set(oneBattery(19000));  // 0.76 h
    runner.watchBatteries();
    EXPECT_EQ(notices.size(), told);
    EXPECT_EQ(overlayTimes.back(), std::optional<std::string>("0 h 45 min")) << "the overlay follows every look";
    // Exactly a quarter below the one hour last told, and the limit itself counts. The comparison
    // is with the last told value, not the last look, from which this differs by just 0.01 h.
    fp.battery.set(oneBattery(18750));  // 0.75 h
    runner.watchBatteries();
    ASSERT_EQ(notices.size(), told + 1);
    EXPECT_EQ(notices.back().parts.at(0).arguments, (Names{"0 h 45 min", "game.exe", "25"}));
    // The base is now 0.75 h, so the next notice would be due at 0.5625 h.
    fp.battery.set(oneBattery(14500));  // 0.58 h: less than a quarter below 0.75
    runner.watchBatteries();
    EXPECT_EQ(notices.size(), told + 1);
}

TEST_F(BatterySession, NoServiceIsOneNoticeAndNoRelease) {
    runner.begin("game.exe", isGame);
    profiles.answer(PowerProfileEvent::Kind::Unavailable);
    EXPECT_EQ(notices.back().parts.back().key, "notice profile unavailable");
    runner.end();
    // A hold that was refused is not owned by the session, so its end neither releases anything
    // nor mentions the profile.
    EXPECT_EQ(profiles.releases, 0);
    EXPECT_EQ(keysOf(notices.back()), (Names{"notice game ended"}));
}

// A profile chosen by hand ends the hold; it is not asked for again while on battery.
TEST_F(BatterySession, AHoldTheSystemDroppedIsNotAskedAgain) {
    runner.begin("game.exe", isGame);
    profiles.answer(PowerProfileEvent::Kind::Held);
    profiles.answer(PowerProfileEvent::Kind::Dropped);
    EXPECT_EQ(lastNoticeKey(), "notice profile dropped");
    fp.clock.epochSeconds += 60;
    runner.watchBatteries();
    runner.end();
    EXPECT_EQ(profiles.held.size(), 1u);
    // The system had already ended the hold, so a release here would concern a profile the session
    // no longer holds.
    EXPECT_EQ(profiles.releases, 0);
}

TEST_F(BatterySession, QuorvaneClosingReleasesTheProfile) {
    runner.begin("game.exe", isGame);
    runner.recordAtClose();
    // No answer to the hold has come yet. A request still pending must be released too, or it
    // could take effect with nobody left to end it.
    EXPECT_EQ(profiles.releases, 1);
}

TEST_F(BatterySession, AnAnswerAfterTheRunnerIsGoneIsDropped) {
    std::vector<Notice> heard;
    {
        SessionHooks made = hooks();
        // A separate recorder keeps the notices of the short-lived runner apart from those of the
        // fixture's own runner.
        made.notices = [&heard](Notice n) { heard.push_back(std::move(n)); };
        GameSessionRunner shortLived(fp.ports(), made);
        shortLived.begin("game.exe", isGame);
    }
    // Counted after the runner is destroyed, so a difference could come only from the late answer.
    // The holder still keeps the callback, which must notice that its runner is gone and do
    // nothing.
    const std::size_t before = heard.size();
    profiles.answer(PowerProfileEvent::Kind::Held);
    EXPECT_EQ(heard.size(), before);
}

}  // namespace
}  // namespace quorvane
