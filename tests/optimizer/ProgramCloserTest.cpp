// The polite close and its wait, on fake ports whose processes end when the test says.
#include <gtest/gtest.h>

#include "Optmizer/ProgramCloser.hpp"
#include "support/FakePlatform.hpp"
#include "support/TestNames.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::FakeProcess;
using Names = std::vector<std::string>;
using namespace std::chrono_literals;

// The path is built from the name just as in chosen(), so a running process and the program picked
// for closing agree on both.
FakeProcess running(std::int32_t pid, std::string name) {
    return {pid, Result<std::string>::success(name), Result<std::string>::success("/opt/" + name),
            Result<double>::success(1.0), Result<std::string>::success("host\\me")};
}

// The pid is 0 on purpose of no process in these tests: the closer has to find the running
// processes by name.
ProcessInfo chosen(const std::string& name) { return {0, name, "/opt/" + name, 1.0, "host\\me"}; }

Names namesOf(const std::vector<ProcessInfo>& programs) {
    Names names;
    for (const auto& program : programs) names.push_back(program.Name);
    return names;
}

Names namesOf(const std::vector<ClosedProgram>& programs) {
    Names names;
    for (const auto& closed : programs) names.push_back(closed.program.Name);
    return names;
}

struct WaitCase {
    const char* label;
    // Looks each program (a, b, c) takes to end after the ask; -1 never ends when asked.
    int looks[3];
    Names ended, stillRunning;
    // Looks at the closer until it is done, one fake second apart.
    int stepsTaken;
};

class Wait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(Wait, EndsWhenAllHaveEndedOrFiveSecondsHavePassed) {
    const auto& c = GetParam();
    FakePlatform fp;
    fp.processes.processes = {running(1, "a"), running(2, "b"), running(3, "c")};
    for (int i = 0; i < 3; ++i) {
        // Pids start at 1, so program i of the table is pid i + 1. A negative count becomes a
        // process that ignores the ask.
        fp.killer.closing[i + 1].ignoresAsk = c.looks[i] < 0;
        fp.killer.closing[i + 1].looksBeforeEnd = c.looks[i];
    }
    ProgramCloser closer(fp.ports(), {chosen("a"), chosen("b"), chosen("c")});
    // Time reaches the closer only as an argument, so any start value will do and no test here
    // really waits.
    const ProgramCloser::Clock::time_point start{};
    closer.askAll(start);
    EXPECT_EQ(fp.killer.asked.size(), 3u) << c.label << ": all are asked at once";
    // Look n happens n - 1 seconds after the start, so the sixth look is the one at five seconds,
    // when the wait is over. With looks {0, 3, 1}, b is still there for three looks and the fourth
    // finds all gone. The limit of 100 ends the loop if the closer never finishes.
    int steps = 1;
    while (!closer.step(start + std::chrono::seconds(steps - 1)) && steps < 100) ++steps;
    EXPECT_EQ(steps, c.stepsTaken) << c.label;
    EXPECT_EQ(namesOf(closer.ended()), c.ended) << c.label;
    EXPECT_EQ(namesOf(closer.stillRunning()), c.stillRunning) << c.label;
    EXPECT_EQ(closer.endedCount(), c.ended.size()) << c.label;
    EXPECT_TRUE(fp.killer.forced.empty()) << c.label << ": nothing forced by the wait";
}

// A single program that refuses takes the whole wait, so "some end" needs six steps just as "none
// end" does.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wait,
    ::testing::Values(WaitCase{"all end at once", {0, 0, 0}, {"a", "b", "c"}, {}, 1},
                      WaitCase{"all end, the last after three looks", {0, 3, 1}, {"a", "b", "c"}, {}, 4},
                      WaitCase{"some end", {0, -1, 2}, {"a", "c"}, {"b"}, 6},
                      WaitCase{"none end", {-1, -1, -1}, {}, {"a", "b", "c"}, 6}),
    [](const auto& testInfo) { return testing::testNameOf(testInfo.param.label); });

TEST(ProgramCloser, AnIdGivenToAnotherProcessWhileWaitingIsNeverSignalled) {
    FakePlatform fp;
    // Both processes share a name and therefore form one program, which counts as ended only when
    // neither runs.
    fp.processes.processes = {running(7, "editor"), running(8, "editor")};
    fp.killer.closing[7].ignoresAsk = true;
    fp.killer.closing[8].ignoresAsk = true;
    ProgramCloser closer(fp.ports(), {chosen("editor")});
    // Pid 7 ends and the system gives its id to a new process before the first look.
    fp.killer.afterAsk = [&] { fp.killer.closing[7].started = 99; };
    closer.askAll({});
    // Six seconds is past the wait, so the loop ends although pid 8 ignores the ask.
    while (!closer.step(ProgramCloser::Clock::time_point{} + 6s)) {}
    ASSERT_EQ(namesOf(closer.stillRunning()), (Names{"editor"})) << "pid 8 still runs";
    closer.forceStillRunning({});
    // The start value tells the two holders of id 7 apart: the closer noted 1 before the ask and
    // now finds 99, so the editor's own process 7 is taken as ended and only pid 8 is forced.
    EXPECT_EQ(fp.killer.forced, (std::vector<ProcessIdentity>{{8, 1}}));
    for (const auto& forced : fp.killer.forced) EXPECT_NE(forced.pid, 7) << "the new process of id 7 was forced";
    EXPECT_TRUE(closer.step(ProgramCloser::Clock::time_point{} + 7s));
    EXPECT_EQ(namesOf(closer.ended()), (Names{"editor"}));
}

TEST(ProgramCloser, ForceEndsOnlyWhatStillRunsAndTheWaitStartsAgain) {
    FakePlatform fp;
    fp.processes.processes = {running(1, "a"), running(2, "b")};
    fp.killer.closing[2].ignoresAsk = true;
    ProgramCloser closer(fp.ports(), {chosen("a"), chosen("b")});
    const ProgramCloser::Clock::time_point start{};
    closer.askAll(start);
    // The wait runs out at five seconds with b still there. Being done therefore does not mean
    // that all have ended; stillRunning() has to be asked.
    EXPECT_TRUE(closer.step(start + 5s));
    EXPECT_FALSE(closer.wasForced());
    closer.forceStillRunning(start + 10s);
    EXPECT_EQ(fp.killer.forcedNames(), (Names{"b"}));
    EXPECT_TRUE(closer.wasForced());
    // No time has passed since the force, so the step is done because b is gone, not because the
    // new wait ran out.
    EXPECT_TRUE(closer.step(start + 10s));
    EXPECT_EQ(namesOf(closer.ended()), (Names{"a", "b"})) << "in the chosen order, not the order of ending";
    EXPECT_TRUE(closer.stillRunning().empty());
}

TEST(ProgramCloser, ProgramWithNothingRunningIsPrintedAndLeftOut) {
    FakePlatform fp;
    fp.processes.processes = {running(1, "a")};
    ProgramCloser closer(fp.ports(), {chosen("gone"), chosen("a")});
    // The line is printed before askAll is called: the constructor itself looks for the processes
    // of each name.
    EXPECT_EQ(fp.console.outText(), "Erro ao encerrar o programa: no process named \"gone\" found\n");
    EXPECT_EQ(closer.programCount(), 1u);
    EXPECT_EQ(namesOf(closer.toClose()), (Names{"a"}));
}

TEST(ProgramCloser, FailedAskIsPrintedAndTheWaitDecides) {
    FakePlatform fp;
    fp.processes.processes = {running(1, "a")};
    fp.killer.askError = "exit status 128";
    ProgramCloser closer(fp.ports(), {chosen("a")});
    closer.askAll({});
    EXPECT_EQ(fp.console.outText(), "Erro ao encerrar o programa: exit status 128\n");
    // The time is still the start, so only the process being gone can make this true. Whether a
    // program has ended is judged by looking at it, not by what the ask returned.
    EXPECT_TRUE(closer.step({}));
}

TEST(ProgramCloser, TakesHowTheOldestProcessOfTheNameWasStarted) {
    FakePlatform fp;
    fp.processes.processes = {running(3, "browser"), running(4, "browser")};
    // Pid 3 is both the lower id and the first listed, but it started at 500 against 100 for pid
    // 4, so neither id nor listing order may decide which launch is kept.
    fp.killer.closing[3].started = 500;  // a helper the browser started later
    fp.killer.closing[3].launch = LaunchRecord{{"--type=renderer"}, "/", ""};
    fp.killer.closing[4].started = 100;
    fp.killer.closing[4].launch = LaunchRecord{{"--restore"}, "/home/me", ""};
    ProgramCloser closer(fp.ports(), {chosen("browser")});
    auto toClose = closer.toClose();
    ASSERT_EQ(toClose.size(), 1u);
    // The launch record is optional, and the checks below dereference it.
    ASSERT_TRUE(toClose[0].launch.has_value());
    EXPECT_EQ(toClose[0].launch->arguments, (Names{"--restore"}));
    EXPECT_EQ(toClose[0].launch->workingFolder, "/home/me");
}

}  // namespace
}  // namespace quorvane
