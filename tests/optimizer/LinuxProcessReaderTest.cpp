// The /proc reader on a fake tree and on this test's own children.
#include <gtest/gtest.h>
#include <pwd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "Platform/Linux/PidListing.hpp"
#include "Platform/Linux/ProcFiles.hpp"
#include "Platform/Linux/ProcessConnector.hpp"
#include "Platform/Linux/ProcessReader.hpp"
#include "ProcTree.hpp"
#include "ScriptedProcessEvents.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using testing::Child;
using testing::statLine;
using testing::statusText;
using testing::TempFolder;

// Checks the process reader on a fake folder tree with a fixed boot clock, on scripted events and
// on real children in /proc. The fake tests write stat, status, comm and cmdline files, then
// compare the reader's answers with figures worked out from the same ages. The reader remembers
// what it has reported: a Matching call takes the first whole look, and the New calls after it
// report what has come since. That makes the order of calls part of each test, as is raising the
// id count in loadavg before a listing is expected to find something.
long ticks() { return ::sysconf(_SC_CLK_TCK); }

struct FakeProc : ::testing::Test {
    // Declared before the reader, whose initializer already asks for this folder's path.
    TempFolder root;
    // The machine booted 1000 s ago.
    LinuxProcessReader reader{root.path().string(), [] { return Result<double>::success(1000.0); }, 0};

    // A process that started `age` seconds ago and used `busySeconds` of CPU.
    void addProcess(int pid, const std::string& comm, double age, double busySeconds, unsigned uid = 0) {
        // Ages turn into start times against the 1000 s clock: at 100 ticks a second, an age of 10
        // gives a start of 99000 ticks.
        auto folder = std::to_string(pid);
        long busy = static_cast<long>(busySeconds * static_cast<double>(ticks()));
        long start = static_cast<long>((1000.0 - age) * static_cast<double>(ticks()));
        root.write(folder + "/comm", comm + "\n");
        // The two halves always add up to the whole, also when the number of ticks is odd: 25
        // becomes 12 and 13.
        root.write(folder + "/stat", statLine(pid, comm, busy / 2, busy - busy / 2, start));
        root.write(folder + "/status", statusText(comm, uid));
        // The length 8 is needed because the text begins with a zero byte; without it the string
        // would end up empty and the arguments would be lost.
        root.write(folder + "/cmdline", std::string("/opt/") + comm + std::string("\0--flag\0", 8));
    }
};

TEST_F(FakeProc, ListsNumericEntriesInAscendingOrder) {
    for (int pid : {300, 2, 41}) addProcess(pid, "p", 10, 1);
    // None of these three names is a plain number, so none may appear as a process; "12abc" shows
    // that leading digits are not enough.
    root.write("self/comm", "x\n");
    root.write("12abc/comm", "x\n");
    root.write("uptime", "1000.00 7000.00\n");
    auto listed = reader.ListProcesses();
    ASSERT_TRUE(listed.ok()) << *listed.error;
    std::vector<std::int32_t> pids;
    for (auto handle : listed.value) pids.push_back(handle.pid);
    EXPECT_EQ(pids, (std::vector<std::int32_t>{2, 41, 300}));
}

TEST_F(FakeProc, ListsOnlyTheOwnersProcesses) {
    addProcess(2, "mine", 10, 1, 0);
    addProcess(3, "theirs", 10, 1, 4242);
    addProcess(4, "nobody", 10, 1, 65534);
    addProcess(5, "gone", 10, 1, 0);
    // The process is left out and the listing still succeeds: one that vanishes midway must not
    // spoil the rest.
    std::filesystem::remove(root.path() / "5/status");  // ended between listing and reading
    auto listed = reader.ListProcesses();
    ASSERT_TRUE(listed.ok()) << *listed.error;
    ASSERT_EQ(listed.value.size(), 1u);
    EXPECT_EQ(listed.value[0].pid, 2);
    // The same tree read for uid 4242 gives the other process, so the choice follows the uid
    // handed to the reader and not the files' owner.
    LinuxProcessReader asOther(
        root.path().string(), [] { return Result<double>::success(1000.0); }, 4242);
    auto theirs = asOther.ListProcesses();
    ASSERT_EQ(theirs.value.size(), 1u);
    EXPECT_EQ(theirs.value[0].pid, 3);
}

// Does the same arithmetic as addProcess, cut to whole ticks in the same way, so start times can
// be compared for equality.
std::uint64_t startOf(double age) { return static_cast<std::uint64_t>((1000.0 - age) * static_cast<double>(ticks())); }

// The filter owns its set, so it stays valid after the caller's temporary is gone. An empty set
// takes no name: a Matching call then reports nothing but still notes what is there, while New
// calls that continue from it report processes whatever their names.
NameFilter takes(std::set<std::string> names) {
    return [names = std::move(names)](const std::string& name) { return names.count(name) != 0; };
}

std::string withState(std::string stat, char state) {
    // Relies on statLine writing the state as S. The search includes the closing parenthesis and
    // the blanks, so an S within the command name is not hit; the letter lies two characters past
    // the parenthesis.
    stat[stat.find(") S ") + 2] = state;
    return stat;
}

TEST_F(FakeProc, AMatchingListingReportsTheOwnersRunningProcessesOfTheNamesTaken) {
    addProcess(2, "mine", 10, 1, 0);
    addProcess(3, "game", 10, 1, 4242);
    addProcess(40, "game", 4, 1, 0);
    addProcess(41, "game", 4, 1, 0);
    // A zombie has ended but still has its folder, so it must not count as running.
    root.write("41/stat", withState(statLine(41, "game", 0, 0, 7), 'Z'));
    addProcess(42, "game", 4, 1, 0);
    // The flag bit 0x00200000 is PF_KTHREAD, which marks a kernel thread; name and owner alone
    // would have let this one through.
    root.write("42/stat", statLine(42, "game", 0, 0, 7, 0x00200000));
    // Its name not taken, only its comm is read.
    root.write("43/comm", "bash\n");
    auto listed = reader.ListNewProcesses(Sightings::Matching, takes({"mine", "game"}));
    ASSERT_TRUE(listed.ok()) << *listed.error;
    EXPECT_EQ(listed.value, (std::vector<ProcessSighting>{{{2, startOf(10)}, "mine"}, {{40, startOf(4)}, "game"}}));
}

// The kernel's count of ids given out, as loadavg shows it.
void givenOut(const TempFolder& root, int lastPid) {
    // The id is the fifth and last field; the four before it stay the same from call to call, so a
    // changed id is the single sign of new processes.
    root.write("loadavg", "0.50 0.40 0.30 1/80 " + std::to_string(lastPid) + "\n");
}

TEST_F(FakeProc, ANewListingReportsEachOwnRunningProcessMadeSinceOnce) {
    addProcess(2, "first", 10, 1);
    givenOut(root, 4242);
    // Takes no name, yet it sets the starting point: process 2 is known from here on and does not
    // show up in the New calls below.
    ASSERT_TRUE(reader.ListNewProcesses(Sightings::Matching, takes({})).ok());
    addProcess(50, "later", 1, 0);
    addProcess(51, "theirs", 1, 0, 4242);
    addProcess(52, "ended", 1, 0);
    root.write("52/stat", withState(statLine(52, "ended", 0, 0, 7), 'Z'));
    auto listed = reader.ListNewProcesses(Sightings::New, takes({}));
    ASSERT_TRUE(listed.ok()) << *listed.error;
    EXPECT_TRUE(listed.value.empty()) << "no id was given out since: nothing is listed";
    // Now that the count has moved from 4242 to 4245 the tree is read. Of the three added, 51
    // belongs to another user and 52 is a zombie, which leaves 50.
    givenOut(root, 4245);
    listed = reader.ListNewProcesses(Sightings::New, takes({}));
    ASSERT_TRUE(listed.ok()) << *listed.error;
    EXPECT_EQ(listed.value, (std::vector<ProcessSighting>{{{50, startOf(1)}, "later"}}));
    // The count moves again so that the tree is read once more; an empty answer then shows that 50
    // was remembered, not that the reading was skipped.
    givenOut(root, 4246);
    EXPECT_TRUE(reader.ListNewProcesses(Sightings::New, takes({})).value.empty());
}

// The first look may come a while after the reader's making (the window first): what
// started meanwhile is new to the next call, so a launcher is watched as it would have
// been had the look come at once; also where events, which start with the look, tell
// nothing of it.
TEST_F(FakeProc, TheFirstLookLeavesWhatStartedSinceTheReadersMakingToTheNextNewCall) {
    // The count and process 7 are in place before the two readers are made, so that 105 and 106
    // fall after their making and 7 before it.
    givenOut(root, 100);
    addProcess(7, "before", 10, 1);
    const auto script = std::make_shared<testing::EventScript>();
    const auto clock = [] { return Result<double>::success(1000.0); };
    const LinuxProcessReader listing{root.path().string(), clock, 0};
    const LinuxProcessReader told{root.path().string(), clock, 0,
                                  std::make_unique<testing::ScriptedProcessEvents>(script)};
    addProcess(105, "launcher", 1, 0);
    addProcess(106, "game", 1, 0);
    givenOut(root, 106);
    // Both readers were made before the launcher started and go through the same calls; the one
    // with events must give the same answers although its script never mentions 105 or 106.
    for (const LinuxProcessReader* made : {&listing, &told}) {
        SCOPED_TRACE(made == &told ? "told by events" : "listing alone");
        auto first = made->ListNewProcesses(Sightings::Matching, takes({"game"}));
        ASSERT_TRUE(first.ok()) << *first.error;
        EXPECT_EQ(first.value, (std::vector<ProcessSighting>{{{106, startOf(1)}, "game"}}));
        auto next = made->ListNewProcesses(Sightings::New, takes({}));
        ASSERT_TRUE(next.ok()) << *next.error;
        EXPECT_EQ(next.value, (std::vector<ProcessSighting>{{{105, startOf(1)}, "launcher"}}))
            << "made since the reader, only the process whose name the first look did not take";
        EXPECT_TRUE(made->ListNewProcesses(Sightings::New, takes({})).value.empty());
    }
}

// Only the first look has a "meanwhile": a list given anew after the sightings ended
// starts from its own look, not from the reader's making.
TEST_F(FakeProc, ALookAfterTheSightingsEndedReportsNothingMadeBeforeIt) {
    givenOut(root, 100);
    const LinuxProcessReader madeNow{root.path().string(), [] { return Result<double>::success(1000.0); }, 0};
    addProcess(105, "launcher", 1, 0);
    givenOut(root, 105);
    ASSERT_TRUE(madeNow.ListNewProcesses(Sightings::Matching, takes({"game"})).ok());
    // The launcher started between the reader's making and its first look, so it is reported here.
    // This uses up the one case in which the time before a look counts.
    ASSERT_EQ(madeNow.ListNewProcesses(Sightings::New, takes({})).value.size(), 1u);
    madeNow.endSightings();
    // Starts while no sightings are kept, and its name is not one the next look takes. The count
    // of 110 is above the 105 seen before, so a reader still holding the old starting point would
    // report it.
    addProcess(110, "editor", 1, 0);
    givenOut(root, 110);
    ASSERT_TRUE(madeNow.ListNewProcesses(Sightings::Matching, takes({"game"})).ok());
    auto next = madeNow.ListNewProcesses(Sightings::New, takes({}));
    ASSERT_TRUE(next.ok()) << *next.error;
    EXPECT_TRUE(next.value.empty()) << "the whole look just saw them all";
}

TEST_F(FakeProc, AFolderMadeAnewIsTheSameProcessWhileItsIdHasNotWrapped) {
    addProcess(2, "first", 10, 1);
    givenOut(root, 300);
    ASSERT_EQ(reader.ListNewProcesses(Sightings::Matching, takes({"first"})).value.size(), 1u);
    // The replacement is built while the old folder still exists, so the two cannot share an inode
    // number. After the rename, folder 2 is a different folder with the same name, owner and start
    // time.
    addProcess(20000, "first", 10, 1);
    std::filesystem::remove_all(root.path() / "2");
    std::filesystem::rename(root.path() / "20000", root.path() / "2");
    // A count going up from 300 to 301 has not come round to 2 again, so id 2 cannot have been
    // given to another process.
    givenOut(root, 301);
    EXPECT_TRUE(reader.ListNewProcesses(Sightings::New, takes({})).value.empty());
    EXPECT_EQ(reader.QueryRunningName({2, startOf(10)}), "first");
    // After a wrap the id may be another process's: its start tells.
    std::filesystem::remove_all(root.path() / "2");
    addProcess(2, "second", 3, 1);
    // A count falling from 301 to 200 means the ids have wrapped. Id 2 may have been reused, and
    // its start time, 3 s ago and not 10, shows that it was.
    givenOut(root, 200);
    auto listed = reader.ListNewProcesses(Sightings::New, takes({}));
    EXPECT_EQ(listed.value, (std::vector<ProcessSighting>{{{2, startOf(3)}, "second"}}));
}

TEST_F(FakeProc, AProcessGoneBeforeItsStatIsReadIsLeftOut) {
    givenOut(root, 100);
    ASSERT_TRUE(reader.ListNewProcesses(Sightings::Matching, takes({})).ok());
    addProcess(2, "gone", 10, 1);
    // The comm and status files remain, so the process looks complete until its stat is wanted.
    std::filesystem::remove(root.path() / "2/stat");
    givenOut(root, 101);
    auto listed = reader.ListNewProcesses(Sightings::New, takes({}));
    ASSERT_TRUE(listed.ok()) << *listed.error;
    EXPECT_TRUE(listed.value.empty());
}

// The reader told what is new by a scripted source of events. A process "made" without
// an event stands for one only a listing finds: reported, it shows that the reader listed.
struct ToldProc : FakeProc {
    // Shared with the event source that the reader owns, so that a test can queue events and see
    // whether the source was started after handing the source over.
    std::shared_ptr<testing::EventScript> script = std::make_shared<testing::EventScript>();
    LinuxProcessReader told{root.path().string(), [] { return Result<double>::success(1000.0); }, 0,
                            std::make_unique<testing::ScriptedProcessEvents>(script)};
    // Matches no particular process: make() raises it by one whatever id it adds, since what
    // counts is that it has moved.
    int lastPid = 100;

    // Leaves the reader with its first look taken and process 2 known, so the tests start directly
    // with New calls.
    void SetUp() override {
        addProcess(2, "first", 10, 1);
        givenOut(root, lastPid);
        ASSERT_TRUE(told.ListNewProcesses(Sightings::Matching, takes({})).ok());
        ASSERT_TRUE(script->started) << "a whole listing starts the events";
    }
    // A process made now, told of or not.
    void make(int pid, const std::string& comm, bool toldOf, unsigned uid = 0) {
        addProcess(pid, comm, 1, 0, uid);
        // The count moves for untold processes too. If one goes unreported, that is because the
        // reader trusted the events, not because the count stood still.
        givenOut(root, ++lastPid);
        if (toldOf) script->tell(ProcessEvent::Kind::Made, pid);
    }
    // Asks for no names: after the look in SetUp a New call does not need the filter to report a
    // process.
    std::vector<ProcessSighting> poll() {
        auto listed = told.ListNewProcesses(Sightings::New, takes({}));
        EXPECT_TRUE(listed.ok()) << *listed.error;
        return listed.value;
    }
};

using Kind = ProcessEvent::Kind;

TEST_F(ToldProc, OnlyTheProcessesTheEventsNameAreRead) {
    make(50, "told", true);
    make(51, "untold", false);
    // Process 51 is in the tree and raised the count, but no event named it, so it stays out of
    // the answer.
    EXPECT_EQ(poll(), (std::vector<ProcessSighting>{{{50, startOf(1)}, "told"}}));
    EXPECT_TRUE(told.reportedEveryChange());
    EXPECT_TRUE(poll().empty()) << "no event: nothing is read, though the last id moved";
    EXPECT_TRUE(told.reportedEveryChange());

    // One that ran another program is reported again under its new name; the listing's
    // own, another user's and one that ended before the poll are not.
    addProcess(50, "game", 1, 0);
    script->tell(Kind::Changed, 50);
    // Process 2 was present at the first look, so an event that calls it made must not turn it
    // into a new one.
    script->tell(Kind::Made, 2);
    make(52, "theirs", true, 4242);
    make(53, "brief", true);
    // The folder of 53 is still there, so the event alone tells the reader that the process is
    // gone.
    script->tell(Kind::Ended, 53);
    EXPECT_EQ(poll(), (std::vector<ProcessSighting>{{{50, startOf(1)}, "game"}}));
    // A thread of events for one process: made, renamed, renamed again, read once.
    make(54, "launcher", true);
    script->tell(Kind::Changed, 54);
    script->tell(Kind::Changed, 54);
    EXPECT_EQ(poll(), (std::vector<ProcessSighting>{{{54, startOf(1)}, "launcher"}}));
}

// The kernel times its events on the monotonic clock: a change told with a time before
// the process was read is in what that read found.
TEST_F(ToldProc, AChangeToldAfterTheReadThatSawItReadsNothingMore) {
    make(50, "launcher", true);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Taken after the process was made and before the poll reads it, in nanoseconds, the unit in
    // which events carry their time.
    const auto before = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                        static_cast<std::uint64_t>(now.tv_nsec);
    ASSERT_EQ(poll().size(), 1u);
    // Had it been read again, it would be reported under this name.
    addProcess(50, "game", 1, 0);
    // The change is stamped earlier than the read in the first poll, so that read is taken to
    // include it. The new name in the tree goes unnoticed, which proves that nothing was read
    // again.
    script->queued.push_back({Kind::Changed, 50, before});
    EXPECT_TRUE(poll().empty());
    // Adds one hour in nanoseconds, which is surely later than the read, so this change has to be
    // looked up.
    script->queued.push_back({Kind::Changed, 50, before + 3'600'000'000'000u});
    EXPECT_EQ(poll(), (std::vector<ProcessSighting>{{{50, startOf(1)}, "game"}}));
}

TEST_F(ToldProc, LostEventsOrADeafSourceFallBackToTheListing) {
    make(50, "told", true);
    make(51, "untold", false);
    script->lose = true;
    // Once events are lost, a listing replaces them and finds 51 as well, which no event had
    // named.
    EXPECT_EQ(poll(), (std::vector<ProcessSighting>{{{50, startOf(1)}, "told"}, {{51, startOf(1)}, "untold"}}));
    EXPECT_FALSE(told.reportedEveryChange());
    // The event for 51 arrives after the listing has already reported it and must not bring it up
    // a second time.
    script->tell(Kind::Made, 51);
    EXPECT_TRUE(poll().empty()) << "each process is reported once";

    script->deaf = true;
    // Two rounds show that the reader keeps listing for as long as the source is deaf, not just at
    // the moment it becomes so.
    for (int pid : {60, 61}) {
        make(pid, "untold", false);
        EXPECT_EQ(poll(), (std::vector<ProcessSighting>{{{pid, startOf(1)}, "untold"}}));
        EXPECT_FALSE(told.reportedEveryChange());
    }
}

TEST_F(ToldProc, AListingThatFailsAfterLostEventsIsMadeUpNextTime) {
    make(50, "untold", false);
    script->lose = true;
    // Moving the whole tree away makes the listing fail at its root, unlike a single process that
    // vanishes.
    std::filesystem::rename(root.path(), root.path().string() + ".away");
    auto failed = told.ListNewProcesses(Sightings::New, takes({}));
    // Moved back before anything is checked, so that the next poll finds the tree again. The
    // failed call must not use up the need for a listing: no event ever names 50, so a reader that
    // went back to its events would miss it.
    std::filesystem::rename(root.path().string() + ".away", root.path());
    EXPECT_TRUE(failed.value.empty());
    EXPECT_EQ(poll(), (std::vector<ProcessSighting>{{{50, startOf(1)}, "untold"}}));
}

TEST_F(ToldProc, EndingTheSightingsStopsTheEventsUntilTheNextWholeListing) {
    told.endSightings();
    EXPECT_FALSE(script->started);
    make(50, "untold", false);
    // With the sightings ended there is nothing to be new against, so even a New call takes a
    // whole look and goes by the filter. That is why "untold" is named here, unlike in poll().
    auto listed = told.ListNewProcesses(Sightings::New, takes({"untold"}));
    ASSERT_TRUE(listed.ok()) << *listed.error;
    EXPECT_EQ(listed.value, (std::vector<ProcessSighting>{{{50, startOf(1)}, "untold"}})) << "a whole listing";
    EXPECT_TRUE(script->started);
    // One start came from the look in SetUp and the second from the call above.
    EXPECT_EQ(script->starts, 2);
}

TEST_F(FakeProc, ARunningNameIsOnlyOfTheSameProcessWhileItRuns) {
    addProcess(2, "game", 10, 1);
    addProcess(3, "zombie", 10, 1);
    // Keeps the start time that the case asks for, so the state Z is the one thing that can turn
    // the answer down.
    root.write("3/stat", withState(statLine(3, "zombie", 0, 0, static_cast<long>(startOf(10))), 'Z'));
    addProcess(4, "a-rather-long-n", 10, 1);
    // The comm above has 15 bytes, the most the kernel keeps, so the full name must come from the
    // command line. The length 28 includes the closing zero byte.
    root.write("4/cmdline", std::string("/opt/a-rather-long-name.exe\0", 28));
    struct Case {
        ProcessStart process;
        std::optional<std::string> name;
    };
    // A start of 9 s ago instead of 10 is taken for another process under the same id and gives no
    // name, just as a zombie and a missing folder do.
    for (const Case& c :
         {Case{{2, startOf(10)}, "game"}, Case{{2, startOf(9)}, std::nullopt}, Case{{3, startOf(10)}, std::nullopt},
          Case{{5, startOf(10)}, std::nullopt}, Case{{4, startOf(10)}, "a-rather-long-name.exe"}})
        EXPECT_EQ(reader.QueryRunningName(c.process), c.name) << c.process.pid << " started " << c.process.startTime;
}

// The survey reads the stat files first and the rest only for the busy: the same
// processes and answers as asking every query of every process.
TEST_F(FakeProc, TheBusyProcessesAreWhatEveryQueryOfEveryProcessGives) {
    addProcess(2, "busy", 10, 5);
    addProcess(3, "idle", 1000, 1);
    addProcess(4, "theirs", 10, 5, 4242);
    // Half a second over 100 s is exactly 0.5, which shows that the limit itself counts as busy.
    addProcess(5, "at-the-line", 100, 0.5);
    addProcess(6, "a-rather-long-n", 10, 2);
    root.write("6/cmdline", std::string("/opt/a-rather-long-name\0", 24));
    // An age of zero must come out as no use at all instead of a division by zero.
    addProcess(7, "just-started", 0, 0);
    addProcess(8, "ended", 10, 5);
    std::filesystem::remove(root.path() / "8/stat");
    const auto busy = reader.ListBusyProcesses(0.5);
    // Names the base class outright to run its general version on the same reader, bypassing the
    // override used above.
    const auto everyQuery = reader.ProcessReader::ListBusyProcesses(0.5);
    ASSERT_TRUE(busy.ok()) << *busy.error;
    ASSERT_TRUE(everyQuery.ok()) << *everyQuery.error;
    EXPECT_EQ(busy.value, everyQuery.value);
    std::vector<std::string> names;
    for (const auto& process : busy.value) names.push_back(process.name);
    // The names come in order of id, not of use: 50, then 0.5, then 20 percent.
    EXPECT_EQ(names, (std::vector<std::string>{"busy", "at-the-line", "a-rather-long-name"}));
}

TEST(ProcReader, MissingRootFailsWithTheListingText) {
    LinuxProcessReader reader("/nonexistent/quorvane-proc");
    auto listed = reader.ListProcesses();
    ASSERT_FALSE(listed.ok());
    // The listing's own words are followed by the system's text for a path that does not exist.
    EXPECT_EQ(*listed.error, "could not get Processes No such file or directory");
}

// Age and busy time are in seconds, the expected figure in percent of one core.
struct CpuCase {
    double age, busy, expected;
};

class CpuTable : public FakeProc, public ::testing::WithParamInterface<CpuCase> {};

TEST_P(CpuTable, AveragesOverTheWholeLifeWithoutDividingByCores) {
    addProcess(5, "worker", GetParam().age, GetParam().busy);
    auto cpu = reader.QueryCPUUsage({5});
    ASSERT_TRUE(cpu.ok()) << *cpu.error;
    EXPECT_NEAR(cpu.value, GetParam().expected, 0.05);
}

// 200 s of CPU within 100 s gives 200, as the work of several cores adds up, and 1 s in 400 gives
// 0.25. An age of 0, or of -3 when the start lies after the clock's reading, gives 0 rather than
// an infinite or negative figure.
INSTANTIATE_TEST_SUITE_P(Cases, CpuTable,
                         ::testing::Values(CpuCase{100, 50, 50}, CpuCase{100, 200, 200}, CpuCase{400, 1, 0.25},
                                           CpuCase{0, 5, 0}, CpuCase{-3, 5, 0}));

TEST_F(FakeProc, CommandWithBlanksAndParenthesesDoesNotShiftTheFields) {
    addProcess(6, "x", 100, 30);
    // The name itself holds a closing parenthesis, so the fields have to be counted from the last
    // one in the line. Read that way, 15 s and 15 s of CPU since second 900 make 30 percent of 100
    // s.
    root.write("6/stat", statLine(6, "odd ) (name", 15 * ticks(), 15 * ticks(), 900 * ticks()));
    auto cpu = reader.QueryCPUUsage({6});
    ASSERT_TRUE(cpu.ok()) << *cpu.error;
    EXPECT_NEAR(cpu.value, 30, 0.05);
}

TEST_F(FakeProc, UnreadableStatOrClockFailsTheCpuQuery) {
    addProcess(7, "x", 100, 30);
    EXPECT_FALSE(reader.QueryCPUUsage({8}).ok()) << "no such process";
    // Ends before the CPU and start fields, which must give a failure and not a figure made of
    // missing values.
    root.write("7/stat", "7 (x) S 1 2\n");
    EXPECT_FALSE(reader.QueryCPUUsage({7}).ok()) << "truncated stat";
    root.write("7/stat", statLine(7, "x", -5, 1, 1));
    EXPECT_FALSE(reader.QueryCPUUsage({7}).ok()) << "negative ticks";
    // Puts a good stat file back, so that the missing clock is the sole reason for the next
    // failure.
    addProcess(7, "x", 100, 30);
    LinuxProcessReader noClock(root.path().string(), [] { return Result<double>::failure("no clock"); });
    EXPECT_FALSE(noClock.QueryCPUUsage({7}).ok()) << "no boot clock";
}

struct NameCase {
    std::string comm;
    std::string cmdline;
    std::string expected;
};

class NameTable : public FakeProc, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTable, ExtendsOnlyANameTheKernelCut) {
    // Just comm and cmdline are written; finding a name needs neither stat nor status.
    root.write("9/comm", GetParam().comm + "\n");
    root.write("9/cmdline", GetParam().cmdline);
    auto name = reader.QueryName({9});
    ASSERT_TRUE(name.ok()) << *name.error;
    EXPECT_EQ(name.value, GetParam().expected);
}

using namespace std::string_literals;
// A comm of 15 bytes may have been cut, and is extended when the program's file name begins with
// it. "short" is below that length and stays despite another path; under python3 the file name
// does not begin with the comm, so the script argument is not used. The renderer's command line
// has no zero bytes and is cut at its blank. An empty command line leaves the comm as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameTable,
    ::testing::Values(
        NameCase{"short", "/usr/bin/other\0"s, "short"},
        NameCase{"steam-runtime-l", "/opt/steam/steam-runtime-launcher\0--x\0"s, "steam-runtime-launcher"},
        NameCase{"steam-runtime-l", "/usr/bin/python3\0steam-runtime-launcher\0"s, "steam-runtime-l"},
        NameCase{"chrome-renderer", "/opt/chrome/chrome-renderer-helper --type=renderer"s, "chrome-renderer-helper"},
        NameCase{"exactly15bytes!", "/bin/exactly15bytes!\0"s, "exactly15bytes!"},
        NameCase{"kworker/0:1-eve", ""s, "kworker/0:1-eve"}));

TEST_F(FakeProc, GoneProcessFailsEveryQuery) {
    EXPECT_FALSE(reader.QueryName({77}).ok());
    EXPECT_FALSE(reader.QueryExePath({77}).ok());
    EXPECT_FALSE(reader.QueryCPUUsage({77}).ok());
    auto user = reader.QueryUser({77});
    EXPECT_FALSE(user.ok());
    // A process that cannot be read gives an empty user, which differs from the lone backslash
    // given for an owner without an account.
    EXPECT_EQ(user.value, "");
}

std::string host() {
    // The buffer starts zeroed and one byte is held back from the call, so the text is terminated
    // even if the name had to be cut.
    char buffer[HOST_NAME_MAX + 1] = {};
    ::gethostname(buffer, sizeof buffer - 1);
    return buffer;
}

TEST_F(FakeProc, OwnerIsHostBackslashAccountOfTheRealUid) {
    addProcess(3, "x", 10, 1, 0);
    auto user = reader.QueryUser({3});
    ASSERT_TRUE(user.ok()) << *user.error;
    EXPECT_EQ(user.value, host() + "\\" + ::getpwuid(0)->pw_name);
}

TEST_F(FakeProc, UnknownAccountGivesALoneBackslashWithAnError) {
    // The test counts on the machine having no account with this uid.
    addProcess(3, "x", 10, 1, 3999999);
    auto user = reader.QueryUser({3});
    EXPECT_FALSE(user.ok());
    // Both halves are dropped, the host name too, but the separator stays, so callers get a text
    // that is not empty along with the error.
    EXPECT_EQ(user.value, "\\");
}

TEST_F(FakeProc, ExecutablePathFollowsTheLinkAndRefusesDeletedOnes) {
    addProcess(4, "x", 10, 1);
    // The target need not exist: the link's text is the answer. The blank in the folder name must
    // come through unchanged.
    std::filesystem::create_symlink("/opt/games/My Game/run", root.path() / "4/exe");
    auto path = reader.QueryExePath({4});
    ASSERT_TRUE(path.ok()) << *path.error;
    EXPECT_EQ(path.value, "/opt/games/My Game/run");

    addProcess(5, "y", 10, 1);
    // Linux adds " (deleted)" to the link's text once the program's file has been removed, so this
    // is no path that could be started again.
    std::filesystem::create_symlink("/opt/y (deleted)", root.path() / "5/exe");
    auto deleted = reader.QueryExePath({5});
    EXPECT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.value, "");
}

// The real /proc, read only for processes this test started.
TEST(RealProc, ReadsNameAndPathOfAChildWithALongName) {
    TempFolder folder;
    // Longer than the 15 bytes of a comm, so the right answer depends on the command line as well.
    auto program = folder.path() / "quorvane-sleeper-with-a-long-name";
    std::filesystem::copy_file("/bin/sleep", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    Child child({program.string(), "30"});
    ASSERT_GT(child.pid(), 0);
    LinuxProcessReader reader;
    Result<std::string> name;
    // Until the child has exec'd: its comm changes before its new command line is in place.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        name = reader.QueryName({child.pid()});
        // Before its exec the child still shows the name and command line of the process that
        // forked it, so both the name and a readable command line are awaited, for up to 10 s.
        if (name.ok() && name.value != "optimizer_platform" && procfs::commandLine("/proc", child.pid()).ok()) break;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(name.value, "quorvane-sleeper-with-a-long-name");
    auto path = reader.QueryExePath({child.pid()});
    EXPECT_EQ(path.value, program.string());
    auto user = reader.QueryUser({child.pid()});
    EXPECT_EQ(user.value, host() + "\\" + ::getpwuid(::getuid())->pw_name);
    auto listed = reader.ListProcesses();
    ASSERT_TRUE(listed.ok());
    // The machine runs other processes too, so the child is searched for and the list is not
    // compared as a whole.
    EXPECT_TRUE(
        std::any_of(listed.value.begin(), listed.value.end(), [&](ProcessHandle h) { return h.pid == child.pid(); }));
}

// The same file by any name (a link, a relative path) runs it; a copy of the same bytes
// under the same name elsewhere does not.
TEST(RealProc, RunsExecutableComparesTheFileNotItsName) {
    TempFolder folder;
    auto program = folder.path() / "Overlay.exe";
    std::filesystem::copy_file("/bin/sleep", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(folder.path() / "other");
    auto copy = folder.path() / "other" / "Overlay.exe";
    std::filesystem::copy_file(program, copy);
    auto link = folder.path() / "link.exe";
    std::filesystem::create_symlink(program, link);
    Child child({program.string(), "30"});
    ASSERT_GT(child.pid(), 0);
    LinuxProcessReader reader;
    // Until then the child still runs the test's own program file, and the first case would fail.
    // The wait lasts up to about 1 s.
    for (int attempt = 0; attempt < 100; ++attempt) {  // until the child has exec'd
        auto runs = reader.runsExecutable({child.pid()}, program.string());
        if (runs.ok() && runs.value) break;
        std::this_thread::sleep_for(10ms);
    }
    const struct {
        std::string path;
        bool runs;
    } cases[] = {{program.string(), true}, {link.string(), true}, {copy.string(), false}, {"/bin/sleep", false}};
    for (const auto& c : cases) {
        auto runs = reader.runsExecutable({child.pid()}, c.path);
        ASSERT_TRUE(runs.ok()) << c.path << ": " << runs.error.value_or("");
        EXPECT_EQ(runs.value, c.runs) << c.path;
    }
    // A path with no file behind it is a failure, not a plain "no", because there is nothing to
    // compare with.
    EXPECT_FALSE(reader.runsExecutable({child.pid()}, (folder.path() / "absent").string()).ok());
}

// A process's own accounting, read from its stat file: CPU seconds used, and the boot
// clock's reading at its start.
struct Accounting {
    double cpuSeconds = 0;
    double startSeconds = 0;
};

// Reads the figures without the reader under test, so that the two can be checked against each
// other.
Accounting accountingOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Skips the parenthesis and the blank after it, which makes the state the first entry whatever
    // the command name contains.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> field{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    // The highest index used below is 19, so 20 entries are needed.
    if (field.size() < 20) return {};
    // After the command: state is field 3, utime 14, stime 15, starttime 22.
    const double perSecond = static_cast<double>(ticks());
    // An entry's index is its field number less 3, as the first one is field 3: fields 14 and 15
    // are at 11 and 12, and field 22 is at 19.
    return {(std::stod(field[11]) + std::stod(field[12])) / perSecond, std::stod(field[19]) / perSecond};
}

// A busy child's figure is its own CPU time over its life, however busy the machine is:
// it lies between the two bounds that the accounting read before and after it allows.
TEST(RealProc, ABusyChildsFigureIsItsOwnCpuTimeOverItsLife) {
    // Runs for 60 s, longer than the wait of up to 50 s below, so it is still busy when it is
    // measured.
    auto child = Child::busy(60s);
    ASSERT_GT(child.pid(), 0);
    for (int attempt = 0; attempt < 5000 && accountingOf(child.pid()).cpuSeconds < 0.5; ++attempt)
        std::this_thread::sleep_for(10ms);
    const Accounting before = accountingOf(child.pid());
    ASSERT_GE(before.cpuSeconds, 0.5) << "the child got no CPU in 50 s";
    // The order of the readings gives the bounds: accounting, clock, query, clock, accounting.
    // Whatever moment the query used lies between the two clock readings.
    const double nowBefore = LinuxProcessReader::secondsSinceBoot().value;
    auto cpu = LinuxProcessReader().QueryCPUUsage({child.pid()});
    const double nowAfter = LinuxProcessReader::secondsSinceBoot().value;
    const Accounting after = accountingOf(child.pid());
    ASSERT_TRUE(cpu.ok()) << *cpu.error;
    // The least possible figure divides the earlier CPU time by the longer life. With 0.50 s used
    // before and 0.52 s after, and a life of 1.00 s growing to 1.02 s, the result must lie between
    // about 49 and 52. The tiny margin covers rounding in the divisions.
    EXPECT_GE(cpu.value, 100 * before.cpuSeconds / (nowAfter - before.startSeconds) - 1e-9);
    EXPECT_LE(cpu.value, 100 * after.cpuSeconds / (nowBefore - after.startSeconds) + 1e-9);
    EXPECT_LT(cpu.value, 103) << "one thread cannot use more than one core";
}

TEST(RealProc, AChildIsListedWithTheStartTimeOfItsOwnAccounting) {
    Child child({"/bin/sleep", "30"});
    ASSERT_GT(child.pid(), 0);
    const auto sleeping = [&] { return procfs::statFacts("/proc", child.pid()); };
    // The listing below filters by name, so it would miss the child while that still carries the
    // name from before its exec.
    for (int attempt = 0; attempt < 5000 && sleeping().value.command != "sleep"; ++attempt)
        std::this_thread::sleep_for(1ms);
    LinuxProcessReader reader;
    auto listed = reader.ListNewProcesses(Sightings::Matching, takes({"sleep"}));
    ASSERT_TRUE(listed.ok()) << *listed.error;
    auto found = std::find_if(listed.value.begin(), listed.value.end(),
                              [&](const ProcessSighting& s) { return s.start.pid == child.pid(); });
    ASSERT_NE(found, listed.value.end());
    const double startTicks = accountingOf(child.pid()).startSeconds * static_cast<double>(ticks());
    // Turning ticks into seconds and back can leave a small fraction; rounding to the nearest
    // whole tick removes it and allows an exact comparison.
    EXPECT_EQ(found->start.startTime, static_cast<std::uint64_t>(std::llround(startTicks)));
}

// Other processes may start on the machine at the same time, so the real listings are narrowed to
// the child before they are judged.
std::vector<ProcessSighting> sightingsOfPid(const std::vector<ProcessSighting>& sightings, pid_t pid) {
    std::vector<ProcessSighting> found;
    std::copy_if(sightings.begin(), sightings.end(), std::back_inserter(found),
                 [&](const ProcessSighting& s) { return s.start.pid == pid; });
    return found;
}

// The machine's reader (the kernel's events where it hears them) and the listing alone:
// a child is reported as new once, and again only under the program it runs next.
TEST(RealProc, AChildStartedAfterAListingIsReportedOnceByTheNewListingsThatFollow) {
    LinuxProcessReader withEvents;
    LinuxProcessReader listingAlone("/proc");
    for (const LinuxProcessReader* reader : {&withEvents, &listingAlone}) {
        SCOPED_TRACE(reader == &listingAlone ? "listing" : "with the kernel's events where it hears them");
        // Sets the starting point before the child exists, so that the child is new to the
        // listings below.
        ASSERT_TRUE(reader->ListNewProcesses(Sightings::Matching, takes({})).ok());
        Child child({"/bin/sleep", "30"});
        ASSERT_GT(child.pid(), 0);
        std::vector<ProcessSighting> seen;
        for (int listing = 0; listing < 3; ++listing) {
            auto listed = reader->ListNewProcesses(Sightings::New, takes({}));
            ASSERT_TRUE(listed.ok()) << *listed.error;
            for (auto& sighting : sightingsOfPid(listed.value, child.pid())) {
                EXPECT_EQ(std::count(seen.begin(), seen.end(), sighting), 0) << "reported twice: " << sighting.name;
                // A first listing may catch the child before its exec and a later one after it.
                // That second sighting, under another name, is allowed just where the reader says
                // it follows changes; a listing alone reports a process once.
                if (!seen.empty()) {
                    EXPECT_TRUE(reader->reportedEveryChange()) << "only a change is reported again";
                }
                seen.push_back(sighting);
            }
            // The child exists before the first listing, so that one has to report it; later ones
            // may add nothing.
            EXPECT_FALSE(seen.empty()) << "listing " << listing;
        }
    }
}

// The kernel's events on their own: where this process may hear them, a child of its
// own is told made once, then changed (it runs /bin/sleep), then ended.
TEST(RealProc, TheKernelTellsOfAChildOnce) {
    // Started before the child is made, because events from before the start would not be heard.
    KernelProcessEvents events;
    events.start();
    if (!events.refusal().empty()) GTEST_SKIP() << events.refusal();
    ASSERT_TRUE(events.listening());
    std::vector<ProcessEvent> told;
    bool complete = true;
    const auto take = [&] {
        auto taken = events.take();
        // Once a take has been incomplete this stays false, so a loss in an early take still shows
        // at the end.
        complete = complete && taken.complete;
        told.insert(told.end(), taken.events.begin(), taken.events.end());
    };
    const auto of = [](ProcessEvent::Kind kind, pid_t pid) {
        // Copies the kind and the id, because the returned function is used after this call has
        // ended.
        return [=](const ProcessEvent& event) { return event.kind == kind && event.pid == pid; };
    };
    const auto count = [&](ProcessEvent::Kind kind, pid_t pid) {
        return std::count_if(told.begin(), told.end(), of(kind, pid));
    };
    // Declared outside the block because the child's end is looked for after its Child object is
    // gone.
    pid_t pid = 0;
    {
        Child child({"/bin/sleep", "30"});
        ASSERT_GT(child.pid(), 0);
        pid = child.pid();
        for (int attempt = 0; attempt < 5000 && count(ProcessEvent::Kind::Changed, pid) == 0; ++attempt) {
            take();
            std::this_thread::sleep_for(1ms);
        }
    }
    for (int attempt = 0; attempt < 5000 && count(ProcessEvent::Kind::Ended, pid) == 0; ++attempt) {
        take();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(count(ProcessEvent::Kind::Made, pid), 1);
    // More than one change may be told for a child, so a lower bound is used here while made and
    // ended must come exactly once.
    EXPECT_GE(count(ProcessEvent::Kind::Changed, pid), 1);
    EXPECT_EQ(count(ProcessEvent::Kind::Ended, pid), 1);
    const auto position = [&](ProcessEvent::Kind kind) {
        return std::find_if(told.begin(), told.end(), of(kind, pid)) - told.begin();
    };
    // The first match of each kind is compared, so additional changes do not affect the order
    // checked.
    EXPECT_LT(position(ProcessEvent::Kind::Made), position(ProcessEvent::Kind::Changed));
    EXPECT_LT(position(ProcessEvent::Kind::Changed), position(ProcessEvent::Kind::Ended));
    // A busy machine may fill the queue between two takes a millisecond apart only in
    // a storm of processes; the count of events must not break otherwise.
    EXPECT_TRUE(complete) << "events were lost";
}

// A queue that overflows loses events, and the take says so.
TEST(RealProc, EventsTheKernelDroppedLeaveTheTakeIncomplete) {
    // Asks for a queue of the smallest size, so that a few processes are enough to overflow it.
    KernelProcessEvents events("/proc", 1);
    events.start();
    if (!events.refusal().empty()) GTEST_SKIP() << events.refusal();
    ASSERT_TRUE(events.listening()) << "the kernel's answer was lost";
    // Each child is told made, changed and ended: more than the smallest queue holds.
    for (int child = 0; child < 20; ++child) {
        Child made({"/bin/true"});
        ASSERT_GT(made.pid(), 0);
        // Waits for the child's end before the next one is made. Nothing is taken during the loop,
        // so at least 60 events for 20 children pile up before the single take.
        made.exitStatus();
    }
    EXPECT_FALSE(events.take().complete);
}

TEST(RealProc, TheKernelsFoldersAreListedFromAnIdUp) {
    Child child({"/bin/sleep", "30"});
    ASSERT_GT(child.pid(), 0);
    auto whole = procfs::listPidFolders("/proc");
    ASSERT_TRUE(whole.ok()) << *whole.error;
    ASSERT_TRUE(whole.value.positionOffset.has_value());
    // The offset is learned from a whole listing and handed to the partial ones, which use it to
    // begin at a given id without reading the folders below it.
    const long offset = *whole.value.positionOffset;
    // Both bounds belong to the range: with the same id twice, exactly that folder is expected.
    auto alone = procfs::listPidFoldersBetween("/proc", child.pid(), child.pid(), offset);
    ASSERT_TRUE(alone.ok()) << *alone.error;
    EXPECT_EQ(alone.value, (std::vector<std::int32_t>{child.pid()}));
    auto above = procfs::listPidFoldersBetween("/proc", child.pid() + 1, INT32_MAX, offset);
    ASSERT_TRUE(above.ok()) << *above.error;
    EXPECT_TRUE(
        std::none_of(above.value.begin(), above.value.end(), [&](std::int32_t pid) { return pid <= child.pid(); }));
    // Process 1 exists on a running system, which makes it a sure check of the lowest end of the
    // range.
    auto one = procfs::listPidFoldersBetween("/proc", 1, 1, offset);
    EXPECT_EQ(one.value, (std::vector<std::int32_t>{1}));
}

TEST_F(FakeProc, AFolderOfFilesIsOnlyListedWhole) {
    for (int pid : {2, 3, 4, 5}) addProcess(pid, "p", 10, 1);
    auto whole = procfs::listPidFolders(root.path().string());
    ASSERT_TRUE(whole.ok()) << *whole.error;
    EXPECT_EQ(whole.value.pids, (std::vector<std::int32_t>{2, 3, 4, 5}));
    // In an ordinary folder an entry's position says nothing about its number, so no offset is
    // given and a partial listing has nothing to start from.
    EXPECT_FALSE(whole.value.positionOffset.has_value());
}

TEST(RealProc, SleepingChildIsNearZero) {
    Child child({"/bin/sleep", "30"});
    // Gives the child some age first. The figure covers its whole life, so the cost of starting
    // would weigh heavily in the first milliseconds; after 300 ms, 20 percent still allows for 60
    // ms of CPU.
    std::this_thread::sleep_for(300ms);
    auto cpu = LinuxProcessReader().QueryCPUUsage({child.pid()});
    ASSERT_TRUE(cpu.ok()) << *cpu.error;
    EXPECT_LT(cpu.value, 20);
    EXPECT_GE(cpu.value, 0);
}

}  // namespace
}  // namespace quorvane
