/*
 * Drives the game detector with made-up process tables and checks when a session starts and ends.
 * A test fills the list of a fake reader, calls poll and looks at the change it returns, so time
 * passes only from poll to poll and no real process is needed. The detector remembers what it saw,
 * which makes the order of the polls part of each case. The table-driven suite covers the sessions
 * themselves; the single tests count the queries made to the reader and cover a changed game list
 * and a listing that fails.
 */
#include <gtest/gtest.h>

#include "GameSessions/GameDetector.hpp"
#include "Shared/CaseFolding.hpp"
#include "Platform/ImageNameMatch.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakeProcess;
using testing::FakeProcessReader;
using Kind = DetectorChange::Kind;

// Set by the build: Windows file names ignore letter case.
constexpr bool kNamesIgnoreCase = QUORVANE_NAMES_IGNORE_CASE;

// A fixed rule keeps the cases the same on each platform, where sameImageName depends on the
// build.
bool exactBytes(std::string_view a, std::string_view b) { return a == b; }

// The id and the start time together tell one process from another: id 200 started at 9 and id 200
// started at 31 are two processes.
struct Running {
    std::int32_t pid;
    std::uint64_t start;
    std::string name;
    bool zombie = false;
};

// One poll: the process table at that moment and the change it must give.
struct Step {
    std::vector<Running> table;
    Kind change;
    // Compared only when a change is expected, so steps with Kind::None leave it empty.
    std::string game = {};
};

struct DetectorCase {
    const char* name;
    std::vector<std::string> games;
    ImageNameRule rule;
    std::vector<Step> steps;
};

FakeProcess process(const Running& running) {
    FakeProcess p;
    p.pid = running.pid;
    p.startTime = running.start;
    p.name = Result<std::string>::success(running.name);
    p.zombie = running.zombie;
    return p;
}

class Detection : public ::testing::TestWithParam<DetectorCase> {};

TEST_P(Detection, FollowsTheTable) {
    FakeProcessReader reader;
    // One detector lives through all steps of a case, since each result depends on the polls
    // before it.
    GameDetector detector(reader, GetParam().rule);
    detector.setGames(GetParam().games);
    int poll = 0;
    for (const auto& step : GetParam().steps) {
        // A step gives the whole table, so a process it does not list has gone.
        reader.processes.clear();
        for (const auto& running : step.table) reader.processes.push_back(process(running));
        const DetectorChange change = detector.poll();
        EXPECT_EQ(change.kind, step.change) << "poll " << poll;
        if (step.change != Kind::None) {
            EXPECT_EQ(change.game, step.game) << "poll " << poll;
        }
        EXPECT_FALSE(change.error);
        ++poll;
    }
}

const Running kShell{100, 5, "bash"};

// A session belongs to the game that started it: when "first" goes and "second" runs on, nothing
// changes, and the end still names "first". It ends only at a poll that finds no game, so a game
// at id 200 replaced by one at id 201 between two polls keeps it. The name reported is that of the
// process, GAME.EXE, not the Game.exe of the list.
INSTANTIATE_TEST_SUITE_P(
    Tables, Detection,
    ::testing::Values(DetectorCase{"StartsWhenAGameAppearsAndEndsWhenItIsGone",
                                   {"game"},
                                   exactBytes,
                                   {{{kShell}, Kind::None},
                                    {{kShell, {200, 9, "game"}}, Kind::Started, "game"},
                                    {{kShell, {200, 9, "game"}}, Kind::None},
                                    {{kShell}, Kind::Ended, "game"},
                                    {{kShell}, Kind::None}}},
                      DetectorCase{"AGamesIdReusedByAnotherProgramEndsTheSession",
                                   {"game"},
                                   exactBytes,
                                   {{{{200, 9, "game"}}, Kind::Started, "game"},
                                    {{{200, 9, "game"}}, Kind::None},
                                    {{{200, 31, "editor"}}, Kind::Ended, "game"}}},
                      DetectorCase{"AnIdSeenBeforeCountsAsNewWithAnotherStartTime",
                                   {"game"},
                                   exactBytes,
                                   {{{{200, 9, "editor"}}, Kind::None},
                                    {{{200, 9, "editor"}}, Kind::None},
                                    {{{200, 9, "editor"}}, Kind::None},
                                    {{{200, 31, "game"}}, Kind::Started, "game"}}},
                      DetectorCase{"AGameThatRestartsWithinAPollKeepsTheSession",
                                   {"game"},
                                   exactBytes,
                                   {{{{200, 9, "game"}}, Kind::Started, "game"},
                                    {{{201, 12, "game"}}, Kind::None},
                                    {{{200, 40, "game"}}, Kind::None},
                                    {{}, Kind::Ended, "game"}}},
                      DetectorCase{"ASecondGameJoinsTheSessionUntilBothAreGone",
                                   {"first", "second"},
                                   exactBytes,
                                   {{{{200, 9, "first"}}, Kind::Started, "first"},
                                    {{{200, 9, "first"}, {300, 14, "second"}}, Kind::None},
                                    {{{300, 14, "second"}}, Kind::None},
                                    {{}, Kind::Ended, "first"},
                                    {{{300, 60, "second"}}, Kind::Started, "second"}}},
                      DetectorCase{"ANewProcessThatRunsAGameByExecIsTheGame",
                                   {"game"},
                                   exactBytes,
                                   {{{kShell}, Kind::None},
                                    {{kShell, {200, 9, "wrapper"}}, Kind::None},
                                    {{kShell, {200, 9, "wrapper"}}, Kind::None},
                                    {{kShell, {200, 9, "wrapper"}}, Kind::None},
                                    {{kShell, {200, 9, "game"}}, Kind::Started, "game"},
                                    {{kShell}, Kind::Ended, "game"}}},
                      DetectorCase{"AGameThatRunsAnotherProgramByExecHasEnded",
                                   {"game"},
                                   exactBytes,
                                   {{{{200, 9, "game"}}, Kind::Started, "game"},
                                    {{{200, 9, "crash-reporter"}}, Kind::Ended, "game"}}},
                      DetectorCase{"AZombieGameHasEnded",
                                   {"game"},
                                   exactBytes,
                                   {{{{200, 9, "game"}}, Kind::Started, "game"},
                                    {{{200, 9, "game", true}}, Kind::Ended, "game"},
                                    {{{200, 9, "game", true}}, Kind::None},
                                    {{{201, 12, "game", true}}, Kind::None}}},
                      DetectorCase{"LinuxNamesDifferingInCaseAreOtherPrograms",
                                   {"Game.exe"},
                                   exactBytes,
                                   {{{{200, 9, "game.exe"}, {201, 9, "GAME.EXE"}}, Kind::None}}},
                      DetectorCase{
                          "WindowsNamesDifferingInCaseAreTheSameProgram",
                          {"Game.exe"},
                          equalIgnoringCase,
                          {{{{200, 9, "GAME.EXE"}}, Kind::Started, "GAME.EXE"}, {{}, Kind::Ended, "GAME.EXE"}}},
                      DetectorCase{"AnEmptyListWatchesNothing", {}, exactBytes, {{{{200, 9, "game"}}, Kind::None}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GameDetector, ThisPlatformsRuleIsTheOneOfItsFileNames) {
    EXPECT_TRUE(sameImageName("Game.exe", "Game.exe"));
    EXPECT_FALSE(sameImageName("Game.exe", "Game.ex"));
    // Only the letter case differs here, so the answer has to follow the platform the test was
    // built for.
    EXPECT_EQ(sameImageName("GAME.EXE", "game.exe"), kNamesIgnoreCase);
}

// What a poll asks of the reader, beside the one listing: nothing for a quiet table, a
// name a poll for a new process until it has been watched long enough, and the running
// name of each game process during a session.
TEST(GameDetector, APollsQueriesFollowWhatIsNewNotTheTable) {
    FakeProcessReader reader;
    // None of the 1000 names matches, so this is a busy table with nothing of interest. Even the
    // first poll must get by on the listing, without asking for a single name.
    for (int pid = 1; pid <= 1000; ++pid) reader.processes.push_back(process({pid, 7, std::to_string(pid) + ".exe"}));
    GameDetector detector(reader, exactBytes);
    detector.setGames({"game"});
    for (int poll = 0; poll < 3; ++poll) detector.poll();
    EXPECT_EQ(reader.nameQueries + reader.runningNameQueries, 0);
    EXPECT_EQ(reader.listings, 3);
    reader.processes.push_back(process({1001, 8, "launcher"}));
    // Five polls more than the watch lasts, so the count below shows that the watch stops and does
    // not just keep pace with the polls.
    for (int poll = 0; poll < GameDetector::kWatchedPolls + 5; ++poll) detector.poll();
    EXPECT_EQ(reader.nameQueries, GameDetector::kWatchedPolls);
    EXPECT_EQ(reader.runningNameQueries, 0);
    reader.processes.push_back(process({1002, 9, "game"}));
    ASSERT_EQ(detector.poll().kind, Kind::Started);
    for (int poll = 0; poll < 4; ++poll) detector.poll();
    EXPECT_EQ(reader.nameQueries, GameDetector::kWatchedPolls) << "a game found is not watched";
    // One query for each poll of the session: the one that found the game and the four after it.
    EXPECT_EQ(reader.runningNameQueries, 5);
}

TEST(GameDetector, WhereNoProcessChangesItsImageNewOnesAreNotWatched) {
    FakeProcessReader reader;
    // The reader says that a process keeps its image for life. The name seen in the first listing
    // is then final, and asking again would be wasted.
    reader.imagesChange = false;
    GameDetector detector(reader, exactBytes);
    detector.setGames({"game"});
    // The first poll takes in what runs already. Only a process that appears after it counts as
    // new, so the launcher has to be added later.
    detector.poll();
    reader.processes.push_back(process({300, 8, "launcher"}));
    for (int poll = 0; poll < 3; ++poll) detector.poll();
    EXPECT_EQ(reader.nameQueries, 0);
    reader.processes.push_back(process({301, 9, "game"}));
    EXPECT_EQ(detector.poll().kind, Kind::Started);
}

TEST(GameDetector, AProcessRenamedAfterItsWatchIsNotTakenForAGame) {
    FakeProcessReader reader;
    GameDetector detector(reader, exactBytes);
    detector.setGames({"game"});
    detector.poll();
    reader.processes.push_back(process({300, 8, "launcher"}));
    // Uses up the whole watch of the launcher, so the next poll no longer asks for its name.
    for (int poll = 0; poll < GameDetector::kWatchedPolls; ++poll) ASSERT_EQ(detector.poll().kind, Kind::None);
    // The id and the start time stay the same, so the detector sees the old process and not a new
    // one.
    reader.processes.back().name = Result<std::string>::success("game");
    EXPECT_EQ(detector.poll().kind, Kind::None);
    // A list given anew looks at the whole table.
    detector.setGames({"game"});
    EXPECT_EQ(detector.poll().kind, Kind::Started);
}

// A reader that reports every change of program makes the watch of new processes'
// names needless, and finds an exec however late; a poll it cannot vouch for still
// reads the watched names.
TEST(GameDetector, WhereTheReaderTellsEveryChangeNewProcessesNeedNoNameReads) {
    FakeProcessReader reader;
    reader.tellsEveryChange = true;
    GameDetector detector(reader, exactBytes);
    detector.setGames({"game"});
    detector.poll();
    reader.processes.push_back(process({300, 8, "launcher"}));
    for (int poll = 0; poll < 5; ++poll) ASSERT_EQ(detector.poll().kind, Kind::None);
    EXPECT_EQ(reader.nameQueries, 0);
    // For one poll the reader cannot promise that it reported every change, so the detector falls
    // back to reading the name itself, exactly once.
    reader.tellsEveryChange = false;
    detector.poll();
    EXPECT_EQ(reader.nameQueries, 1) << "a poll whose sightings may lack a change reads the watched names";
    reader.tellsEveryChange = true;
    // Twice the length of an ordinary watch, so finding the game afterwards cannot be due to the
    // watch still running.
    for (int poll = 0; poll < GameDetector::kWatchedPolls * 2; ++poll) ASSERT_EQ(detector.poll().kind, Kind::None);
    reader.processes.back().name = Result<std::string>::success("game");
    const DetectorChange change = detector.poll();
    EXPECT_EQ(change.kind, Kind::Started) << "an exec long after the start is told";
    EXPECT_EQ(change.game, "game");
    // The late exec was found from what the reader told, with no further name read.
    EXPECT_EQ(reader.nameQueries, 1);
}

TEST(GameDetector, AnEmptyListLetsTheReaderGoAndListsNothing) {
    FakeProcessReader reader;
    reader.processes.push_back(process({200, 9, "game"}));
    GameDetector detector(reader, exactBytes);
    detector.setGames({"game"});
    ASSERT_EQ(detector.poll().kind, Kind::Started);
    detector.setGames({});
    // Sightings end inside setGames and not at the next poll, so the reader is let go as soon as
    // there is nothing to watch.
    EXPECT_EQ(reader.endedSightings, 1);
    const int listings = reader.listings;
    // The end of the session is still reported once, although this poll lists nothing.
    EXPECT_EQ(detector.poll().kind, Kind::Ended);
    EXPECT_EQ(detector.poll().kind, Kind::None);
    EXPECT_EQ(reader.listings, listings);
    detector.setGames({"game"});
    // Letting the reader go is not final: a new list starts the listings again and finds the game
    // that ran all along.
    EXPECT_EQ(detector.poll().kind, Kind::Started);
}

TEST(GameDetector, AListAddedLaterMatchesWhatRunsAlready) {
    FakeProcessReader reader;
    reader.processes.push_back(process({200, 9, "game"}));
    GameDetector detector(reader, exactBytes);
    // Polls without a list must not mark the process as already looked at, or the list given next
    // would miss it.
    for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(detector.poll().kind, Kind::None);
    detector.setGames({"game"});
    EXPECT_EQ(detector.poll().kind, Kind::Started);
}

TEST(GameDetector, AListTakenAwayEndsTheSessionAtTheNextPoll) {
    FakeProcessReader reader;
    reader.processes.push_back(process({200, 9, "game"}));
    GameDetector detector(reader, exactBytes);
    detector.setGames({"game"});
    ASSERT_EQ(detector.poll().kind, Kind::Started);
    // The game still runs and only the list has changed. setGames itself reports nothing, so the
    // end is learned from the poll.
    detector.setGames({"other"});
    EXPECT_EQ(detector.poll().kind, Kind::Ended);
}

TEST(GameDetector, AFailedListingChangesNothing) {
    FakeProcessReader reader;
    reader.processes.push_back(process({200, 9, "game"}));
    GameDetector detector(reader, exactBytes);
    detector.setGames({"game"});
    ASSERT_EQ(detector.poll().kind, Kind::Started);
    // The game is still in the table and only the listing fails. Taking the failure for an empty
    // table would end the session and start it again at the next good poll.
    reader.listError = "could not get Processes EMFILE";
    const DetectorChange change = detector.poll();
    EXPECT_EQ(change.kind, Kind::None);
    // The reader's text is passed on unchanged beside Kind::None, so a caller has to look at the
    // error as well as at the kind.
    EXPECT_EQ(change.error, Error("could not get Processes EMFILE"));
    EXPECT_TRUE(detector.inSession());
}

}  // namespace
}  // namespace quorvane
