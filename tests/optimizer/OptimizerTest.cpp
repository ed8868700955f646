// The optimizer run with fake ports: what it closes, what it logs, how it stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Optmizer/Optimizer.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"
#include "Platform/OsPlatform.hpp"
#include "Platform/StdConsole.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::FakeProcess;
using Names = std::vector<std::string>;

// Each reading in the returned process succeeds and the owner is the same throughout, so tests
// differ only in pid, name, path and CPU share.
FakeProcess running(std::int32_t pid, std::string name, std::string path, double cpu) {
    return {pid, Result<std::string>::success(std::move(name)), Result<std::string>::success(std::move(path)),
            Result<double>::success(cpu), Result<std::string>::success("host\\me")};
}

// GoogleTest builds a new fixture for each test, so changes to the fakes do not leak from one test
// to the next. With the state set here a run closes game.exe (9.0), chat.exe (4.0) and sync (2.0),
// in that order; most tests change one thing and compare against that result.
struct OptimizerRun : ::testing::Test {
    FakePlatform fp;
    void SetUp() override {
        // explorer.exe also runs below as pid 3 at 7.0, so a run that ignored this list would
        // close it second, between game.exe and chat.exe.
        fp.files.files[kSystemProcessListPath] = "System\nexplorer.exe\n";
        fp.files.files[kWhitelistPath] = "{}";
        // A line left by an earlier run lets a test tell three outcomes apart: log untouched, log
        // emptied, log replaced.
        fp.files.files[kClosedProcessLogPath] = "old.exe: C:\\old.exe";
        fp.processes.processes = {
            running(1, "chat.exe", R"(D:\Apps\chat.exe)", 4.0), running(2, "game.exe", R"(D:\Games\game.exe)", 9.0),
            running(3, "explorer.exe", R"(D:\explorer.exe)", 7.0), running(4, "sync", "/opt/sync/sync", 2.0)};
    }
    // at() throws when the file is absent, so a test that erases the log may call this only after
    // a run that creates it again.
    std::string log() const { return fp.files.files.at(kClosedProcessLogPath); }
    // Runs expecting a logged stop; returns its message, which the run does not print.
    std::string runUntilStop() {
        auto stop = Optimizer_function(fp.ports()).stop;
        if (!stop) {
            // The ASSERT macros return void and cannot be used in a function that returns a
            // string, so the failure is recorded by hand and the early return keeps the empty stop
            // from being dereferenced.
            ADD_FAILURE() << "the run did not stop";
            return {};
        }
        EXPECT_EQ(stop->report, Stop::Report::Logged);
        EXPECT_EQ(fp.console.errText(), "");
        return stop->message;
    }
};

// The listing order is chat, game, explorer, sync, so the expected order can only come from
// sorting by CPU share: 9.0, 4.0, 2.0.
TEST_F(OptimizerRun, ClosesEveryCandidateBusiestFirstAndLogsTheExactBytes) {
    Names closed;
    EXPECT_FALSE(Optimizer_function(fp.ports(), &closed).stop);
    EXPECT_EQ(closed, (Names{"game.exe", "chat.exe", "sync"}));
    EXPECT_EQ(fp.killer.askedNames(), (Names{"game.exe", "chat.exe", "sync"}));
    EXPECT_TRUE(fp.killer.forced.empty()) << "nothing is forced without the user's word";
    EXPECT_TRUE(fp.killer.killedNames.empty());
    // Newlines stand between lines and not after the last one, and the line of old.exe is gone: a
    // run replaces the log instead of adding to it.
    EXPECT_EQ(log(), "game.exe: D:\\Games\\game.exe\nchat.exe: D:\\Apps\\chat.exe\nsync: /opt/sync/sync");
    EXPECT_EQ(fp.console.outText(), "");
}

// The value is raw JSON text, quotes included: R"("true")" is the string and "true" the boolean.
// The flag tells whether game.exe is then closed.
struct WhitelistCase {
    const char* value;
    bool closed;
};

class WhitelistValues : public OptimizerRun, public ::testing::WithParamInterface<WhitelistCase> {};

TEST_P(WhitelistValues, OnlyTheStringTrueKeepsAProgram) {
    // The value is pasted in unquoted, so the case "1" gives the file {"game.exe":1}.
    fp.files.files[kWhitelistPath] = std::string(R"({"game.exe":)") + GetParam().value + "}";
    Optimizer_function(fp.ports());
    bool closed = log().find("game.exe: ") != std::string::npos;
    EXPECT_EQ(closed, GetParam().closed) << GetParam().value;
    const auto asked = fp.killer.askedNames();
    // The ask must agree with the log: game.exe is asked once if it has a line and not at all if
    // it was kept.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "game.exe"), closed ? 1 : 0);
}

// Each of these values makes a valid JSON object, so the run goes ahead even where the value does
// not count as keeping the program. Files that are not such an object are the next test's matter.
INSTANTIATE_TEST_SUITE_P(Values, WhitelistValues,
                         ::testing::Values(WhitelistCase{R"("true")", false}, WhitelistCase{"true", true},
                                           WhitelistCase{R"("True")", true}, WhitelistCase{R"("false")", true},
                                           WhitelistCase{"false", true}, WhitelistCase{"1", true},
                                           WhitelistCase{"null", true}, WhitelistCase{R"(["true"])", true}));

TEST_F(OptimizerRun, WhitelistThatIsNotAnObjectClosesNothingAndSaysSo) {
    // Two kinds of bad file are mixed here: text that does not parse, such as the object with no
    // closing brace, and valid JSON of another type, such as an array, a string or null.
    for (const char* text : {"not json", "\n", R"(["game.exe"])", R"("game.exe")", "null", R"({"game.exe":"true")"}) {
        fp.files.files[kWhitelistPath] = text;
        // All rounds share one fake console, which keeps what earlier rounds printed, so only the
        // text after this point belongs to the current file.
        const std::size_t printedBefore = fp.console.outText().size();
        auto outcome = Optimizer_function(fp.ports());
        EXPECT_FALSE(outcome.stop) << text;
        EXPECT_FALSE(outcome.ran) << text;
        // This has to be an ASSERT, because the next line reads into the notice and an empty one
        // must not be dereferenced.
        ASSERT_TRUE(outcome.notice) << text;
        EXPECT_EQ(outcome.notice->parts[0].key, "notice whitelist broken") << text;
        EXPECT_EQ(fp.console.outText().substr(printedBefore), std::string(kBrokenWhitelistMessage) + "\n") << text;
        EXPECT_TRUE(fp.killer.asked.empty()) << text;
        EXPECT_EQ(log(), "old.exe: C:\\old.exe") << "the last run's log is what Reopen still needs";
    }
}

// A file of zero bytes counts as a whitelist without entries, so all three candidates are asked
// and no notice is given. A file holding only a newline is treated as broken in the test above.
TEST_F(OptimizerRun, EmptyWhitelistFileKeepsNothing) {
    fp.files.files[kWhitelistPath] = "";
    EXPECT_FALSE(Optimizer_function(fp.ports()).notice);
    EXPECT_EQ(fp.killer.asked.size(), 3u);
}

TEST_F(OptimizerRun, RunThatClosesNothingLeavesAnEmptyLog) {
    fp.files.files[kWhitelistPath] = R"({"game.exe":"true","chat.exe":"true","sync":"true"})";
    Optimizer_function(fp.ports());
    // The old.exe line must go even though nothing replaces it; the log describes the latest run,
    // and this one closed nothing.
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(fp.killer.asked.empty());
}

TEST_F(OptimizerRun, TwoProcessesOfOneNameAreBothAskedAndGiveOneLine) {
    fp.processes.processes = {running(1, "game.exe", R"(D:\Games\game.exe)", 1.0),
                              running(2, "game.exe", R"(D:\Games\game.exe)", 3.0)};
    // Pid 1 outlasts pid 2 by a few looks, so the name may be reported closed only after both are
    // gone.
    fp.killer.closing[1].looksBeforeEnd = 3;  // the program ends when its last process has
    Names closed;
    Optimizer_function(fp.ports(), &closed);
    // An identity pairs the pid with the start value, which is 1 here for both. The asks come in
    // listing order, although pid 2 is the busier one.
    EXPECT_EQ(fp.killer.asked, (std::vector<ProcessIdentity>{{1, 1}, {2, 1}}));
    EXPECT_EQ(closed, (Names{"game.exe"}));
    EXPECT_EQ(log(), "game.exe: D:\\Games\\game.exe");
}

// A wait that takes no time: every pause moves the clock a second on.
ClosingPace quickPace() {
    // The time is held by a shared pointer because both lambdas outlive this function and must see
    // the same value: a pause through the second moves what the first returns. Five pauses thus
    // pass a five-second wait without any real delay.
    auto now = std::make_shared<ProgramCloser::Clock::time_point>();
    return {[now] { return *now; }, [now] { *now += std::chrono::seconds(1); }};
}

TEST_F(OptimizerRun, ProgramGoneBeforeItsAskIsPrintedAndNeverLogged) {
    // Pid 2 stays in the process list, so the survey still chooses game.exe, while the killer
    // already counts it as ended.
    fp.killer.endedPids.insert(2);  // game.exe ended by itself after the survey
    Names closed;
    std::vector<std::string> logWrites;
    fp.files.beforeWrite = [&](const std::string& path, const std::string& content) {
        // The launch file is written through the same hook, so writes are filtered by path.
        if (path == kClosedProcessLogPath) logWrites.push_back(content);
    };
    auto outcome = Optimizer_function(fp.ports(), &closed);
    EXPECT_FALSE(outcome.stop);
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(closed, (Names{"chat.exe", "sync"}));
    EXPECT_EQ(fp.console.outText(), "Erro ao encerrar o programa: no process named \"game.exe\" found\n");
    EXPECT_EQ(fp.killer.askedNames(), (Names{"chat.exe", "sync"}));
    // A single write without game.exe shows that it was dropped before the log was first written,
    // not written and then corrected away.
    EXPECT_EQ(logWrites, (std::vector<std::string>{"chat.exe: D:\\Apps\\chat.exe\nsync: /opt/sync/sync"}));
}

TEST_F(OptimizerRun, ProgramThatDoesNotEndIsTakenOutOfTheLogAgainAndNotForced) {
    // The key is the pid, so this is game.exe, the first program in the log.
    fp.killer.closing[2].ignoresAsk = true;
    Names closed, stillRunning;
    std::vector<std::string> logWrites;
    fp.files.beforeWrite = [&](const std::string& path, const std::string& content) {
        if (path == kClosedProcessLogPath) logWrites.push_back(content);
    };
    // The fake pace lets the wait for game.exe run out at once instead of holding the test up.
    auto outcome = Optimizer_function(fp.ports(), &closed, &stillRunning, quickPace());
    EXPECT_FALSE(outcome.stop);
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(closed, (Names{"chat.exe", "sync"}));
    EXPECT_EQ(stillRunning, (Names{"game.exe"}));
    EXPECT_TRUE(fp.killer.forced.empty());
    ASSERT_EQ(logWrites.size(), 2u) << "written whole before the first ask, then corrected";
    // The first write lists all three programs because it comes before the asks, when nobody can
    // know yet which of them will refuse to end.
    EXPECT_EQ(logWrites[0], "game.exe: D:\\Games\\game.exe\nchat.exe: D:\\Apps\\chat.exe\nsync: /opt/sync/sync");
    EXPECT_EQ(log(), "chat.exe: D:\\Apps\\chat.exe\nsync: /opt/sync/sync");
}

TEST_F(OptimizerRun, AGamesRunSparesTheProtectedNamesAndForcesNothing) {
    fp.killer.closing[4].ignoresAsk = true;
    const ProgramCloser::Clock::time_point start{};
    // The predicate names what to spare. The constructor already does the survey, writes the log
    // and sends the asks; step and finish only watch and settle the result.
    WindowlessClose run(
        fp.ports(), [](const std::string& name) { return name == "game.exe"; }, start);
    EXPECT_EQ(fp.killer.askedNames(), (Names{"chat.exe", "sync"})) << "all are asked when the run is made";
    EXPECT_FALSE(run.step(start + std::chrono::seconds(1)));
    // The run is done once the full wait has passed, although sync is still there.
    EXPECT_TRUE(run.step(start + ProgramCloser::kWait));
    std::vector<ClosedProgram> closed;
    Names stillRunning;
    // finish sorts the asked programs into ended and still running. The spared game.exe appears in
    // neither list, since it was never asked.
    const auto outcome = run.finish(closed, stillRunning);
    EXPECT_FALSE(outcome.stop);
    EXPECT_TRUE(fp.killer.forced.empty());
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].program.ExePath, R"(D:\Apps\chat.exe)");
    EXPECT_EQ(stillRunning, (Names{"sync"}));
    EXPECT_EQ(log(), "chat.exe: D:\\Apps\\chat.exe");
}

// A game that ends within the wait ends the run where it stands.
TEST_F(OptimizerRun, AGamesRunFinishedEarlyLogsOnlyWhatHasEnded) {
    // The number is far above the looks this test makes, so chat.exe is still running when the run
    // is finished.
    fp.killer.closing[1].looksBeforeEnd = 1000;
    const ProgramCloser::Clock::time_point start{};
    WindowlessClose run(
        fp.ports(), [](const std::string& name) { return name == "game.exe"; }, start);
    EXPECT_FALSE(run.step(start));
    std::vector<ClosedProgram> closed;
    Names stillRunning;
    // finish is called although step never returned true. It does not wait for the rest: chat.exe
    // goes to the still-running list and loses its log line.
    EXPECT_FALSE(run.finish(closed, stillRunning).stop);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].program.Name, "sync");
    EXPECT_EQ(stillRunning, (Names{"chat.exe"}));
    EXPECT_EQ(log(), "sync: /opt/sync/sync");
    EXPECT_TRUE(fp.killer.forced.empty());
}

TEST_F(OptimizerRun, AGamesRunThatCannotLogAsksNothing) {
    fp.files.unwritable[kClosedProcessLogPath] = "read-only";
    WindowlessClose run(fp.ports(), {}, ProgramCloser::Clock::time_point{});
    // step says done at the very start time, so a caller that loops on it does not hang when the
    // log could not be written. The reason comes out of finish as a stop.
    EXPECT_TRUE(run.step(ProgramCloser::Clock::time_point{}));
    std::vector<ClosedProgram> closed;
    Names stillRunning;
    const auto outcome = run.finish(closed, stillRunning);
    ASSERT_TRUE(outcome.stop);
    EXPECT_TRUE(fp.killer.asked.empty());
    EXPECT_TRUE(closed.empty());
}

TEST_F(OptimizerRun, LogThatCannotBeCorrectedIsReported) {
    fp.killer.closing[4].ignoresAsk = true;
    fp.files.beforeWrite = [&](const std::string&, const std::string&) {
        // The condition lets the first log write pass, since nothing has been asked by then. Only
        // the later write, which should take out sync, meets the full disk.
        if (!fp.killer.asked.empty()) fp.files.unwritable[kClosedProcessLogPath] = "disk full";
    };
    auto notice = Optimizer_function(fp.ports(), nullptr, nullptr, quickPace()).notice;
    ASSERT_TRUE(notice.has_value());
    ASSERT_EQ(notice->parts.size(), 1u);
    EXPECT_EQ(notice->parts[0].key, "notice log not corrected");
    EXPECT_EQ(notice->parts[0].detail, "disk full");
    EXPECT_NE(fp.console.outText().find("disk full"), std::string::npos) << fp.console.outText();
}

TEST_F(OptimizerRun, NeverClosesQuorvaneItself) {
    fp.launcher.executable = Result<std::string>::success("/opt/quorvane/quorvane");
    // At 50.0 this process would head the list; its path equals the launcher's own executable, and
    // that has to keep it out.
    fp.processes.processes.push_back(running(9, "quorvane", "/opt/quorvane/quorvane", 50.0));
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.killer.askedNames(), (Names{"game.exe", "chat.exe", "sync"}));
    EXPECT_EQ(log().find("quorvane"), std::string::npos);
}

TEST_F(OptimizerRun, KeepsProgramsWhoseLogLineCouldNotBeReadBack) {
    // A log line is the name, a colon and a space, then the path. A newline in the name would make
    // two lines, the second reading as program x at /tmp/other, and "odd: name" holds the
    // separator itself.
    fp.processes.processes = {running(1, "evil\nx: /tmp/other", "/opt/evil", 9.0),
                              running(2, "carriage", "/opt/carriage\r", 8.0), running(3, "odd: name", "/opt/odd", 7.0),
                              running(4, "plain", "/opt/plain", 6.0)};
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.killer.askedNames(), (Names{"plain"}));
    EXPECT_EQ(log(), "plain: /opt/plain");
}

TEST_F(OptimizerRun, UnreadableSystemListClosesNothingAndEmptiesTheLog) {
    fp.files.unreadable[kSystemProcessListPath] = "gone";
    Optimizer_function(fp.ports());
    EXPECT_TRUE(fp.killer.asked.empty());
    EXPECT_EQ(log(), "");
    // The message comes four times, as many as the processes in the fixture. Without the list, no
    // process can be told from a system one, so none becomes a candidate.
    EXPECT_EQ(fp.console.outText(),
              "Erro ao ler o arquivo: gone\nErro ao ler o arquivo: gone\n"
              "Erro ao ler o arquivo: gone\nErro ao ler o arquivo: gone\n");
}

TEST_F(OptimizerRun, LogAndLaunchFileAreWholeBeforeTheFirstProgramIsAsked) {
    fp.killer.closing[2].launch = LaunchRecord{{"--level", "3"}, "D:\\Games", ""};
    std::vector<std::string> logAtAsk, launchesAtAsk;
    fp.killer.afterAsk = [&] {
        // Copies are taken at the moment of the ask, because reading the files after the run would
        // not show when they were written.
        logAtAsk.push_back(fp.files.files.at(kClosedProcessLogPath));
        launchesAtAsk.push_back(fp.files.files.at(kClosedProcessLaunchPath));
    };
    Optimizer_function(fp.ports());
    ASSERT_EQ(logAtAsk.size(), 1u) << "every program is asked at once";
    EXPECT_EQ(logAtAsk[0], log());
    // Only game.exe has a launch record, so it alone is in the launch file, under its path and not
    // its name.
    EXPECT_EQ(parseLaunchFile(launchesAtAsk[0]), (std::vector<std::pair<std::string, LaunchRecord>>{
                                                     {"D:\\Games\\game.exe", {{"--level", "3"}, "D:\\Games", ""}}}));
    EXPECT_EQ(fp.files.writes, 2) << "the launch file and the log, once each";
}

TEST_F(OptimizerRun, MissingLogIsCreatedAndHoldsThisRun) {
    fp.files.files.erase(kClosedProcessLogPath);
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.files.permissions.at(kClosedProcessLogPath), 0644u);
    // "game.exe: " is ten characters long, hence the length of the piece compared.
    EXPECT_EQ(log().substr(0, 10), "game.exe: ");
}

TEST_F(OptimizerRun, UnknownLogStatusIsPrintedAndTheRunGoesOn) {
    // A failed status query differs from a missing file: the run prints a line and carries on, and
    // all three programs are still asked.
    fp.files.unstatable[kClosedProcessLogPath] = "stat: permission denied";
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.console.outText(), "Impossivel acessar o arquivo .txt\n");
    EXPECT_EQ(fp.killer.asked.size(), 3u);
}

TEST_F(OptimizerRun, LogThatCannotBeCreatedStopsBeforeClosingAnything) {
    fp.files.files.erase(kClosedProcessLogPath);
    fp.files.unwritable[kClosedProcessLogPath] = "open logs/closedProcess.txt: no such file or directory";
    // The prefix belongs to creating a missing log. When the log exists and only the write fails,
    // as in the next test, the message is passed on bare.
    EXPECT_EQ(runUntilStop(), "Falha ao cirar o arquivo open logs/closedProcess.txt: no such file or directory");
    EXPECT_TRUE(fp.killer.asked.empty());
}

TEST_F(OptimizerRun, LogThatCannotBeWrittenStopsBeforeClosingAnything) {
    fp.files.unwritable[kClosedProcessLogPath] = "rename logs/closedProcess.txt: read-only file system";
    EXPECT_EQ(runUntilStop(), "rename logs/closedProcess.txt: read-only file system");
    EXPECT_TRUE(fp.killer.asked.empty());
}

TEST_F(OptimizerRun, MissingWhitelistStopsBeforeClosingAnything) {
    fp.files.files.erase(kWhitelistPath);
    EXPECT_EQ(runUntilStop(), "open src/Configurations/whitelist.json: no such file or directory");
    EXPECT_TRUE(fp.killer.asked.empty());
    // The untouched old line shows that the whitelist is read before the log is changed. A missing
    // whitelist stops the run, whereas a broken one only gives a notice.
    EXPECT_EQ(log(), "old.exe: C:\\old.exe");
}

TEST_F(OptimizerRun, FailedSurveyEndsWithOneBeforeTouchingTheLog) {
    // The log is erased first so that its absence at the end proves the run stopped before
    // creating it.
    fp.files.files.erase(kClosedProcessLogPath);
    fp.processes.listError = "could not get Processes boom";
    auto stop = Optimizer_function(fp.ports()).stop;
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->report, Stop::Report::Printed);
    EXPECT_EQ(fp.console.outText(), "Erro ao listar processos: could not get Processes boom\n");
    EXPECT_EQ(fp.files.files.count(kClosedProcessLogPath), 0u);
}

// The real exit path: the stop runs in a child process and ends it with status 1.
struct RealStops : OptimizerRun {
    StdConsole console;
    std::unique_ptr<OsPlatform> os = makeOsPlatform();
    // Only the launcher, the console and the process exit are real. The killer and process list
    // stay fake, so the test does not close programs on the machine, and the fake clock gives a
    // fixed time stamp to match.
    Platform ports() {
        return Platform{fp.battery, fp.processes, os->ports().launcher,   fp.killer, fp.pipe, fp.pipeServer, fp.files,
                        console,    fp.clock,     os->ports().processExit};
    }
};

TEST_F(RealStops, LoggedStopsExitWithStatusOne) {
    // In this style each EXPECT_EXIT starts the test program anew and runs this test up to that
    // statement, so the settings made before it are made again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fp.files.unwritable[kClosedProcessLogPath] = "write failed";
    auto stopAfterRun = [this] {
        auto stop = Optimizer_function(ports()).stop;
        // If the run gives no stop, the lambda returns without exiting and EXPECT_EXIT reports
        // that as a failure.
        if (stop) stopProcess(ports(), *stop);
    };
    EXPECT_EXIT(stopAfterRun(), ::testing::ExitedWithCode(1), "^2026/12/30 09:05:07 write failed\n$");
    fp.files.unwritable.clear();
    fp.files.files.erase(kWhitelistPath);
    EXPECT_EXIT(stopAfterRun(), ::testing::ExitedWithCode(1), "whitelist.json: no such file");
    fp.processes.listError = "could not get Processes boom";
    // The whitelist is still missing here, yet standard error stays empty: the survey fails first,
    // and its message was already printed to standard output during the run.
    EXPECT_EXIT(stopAfterRun(), ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
}  // namespace quorvane
