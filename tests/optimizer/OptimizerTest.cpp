// The optimizer run with fake ports: what it closes, what it logs, how it stops.
#include <gtest/gtest.h>

#include <algorithm>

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

FakeProcess running(std::int32_t pid, std::string name, std::string path, double cpu) {
    return {pid, Result<std::string>::success(std::move(name)), Result<std::string>::success(std::move(path)),
            Result<double>::success(cpu), Result<std::string>::success("host\\me")};
}

struct OptimizerRun : ::testing::Test {
    FakePlatform fp;
    void SetUp() override {
        fp.files.files[kSystemProcessListPath] = "System\nexplorer.exe\n";
        fp.files.files[kWhitelistPath] = "{}";
        fp.files.files[kClosedProcessLogPath] = "old.exe: C:\\old.exe";
        fp.processes.processes = {running(1, "chat.exe", R"(D:\Apps\chat.exe)", 4.0),
                                  running(2, "game.exe", R"(D:\Games\game.exe)", 9.0),
                                  running(3, "explorer.exe", R"(D:\explorer.exe)", 7.0),
                                  running(4, "sync", "/opt/sync/sync", 2.0)};
    }
    std::string log() const { return fp.files.files.at(kClosedProcessLogPath); }
    // Runs expecting a logged stop; returns its message, which the run does not print.
    std::string runUntilStop() {
        auto stop = Optimizer_function(fp.ports()).stop;
        if (!stop) {
            ADD_FAILURE() << "the run did not stop";
            return {};
        }
        EXPECT_EQ(stop->report, Stop::Report::Logged);
        EXPECT_EQ(fp.console.errText(), "");
        return stop->message;
    }
};

TEST_F(OptimizerRun, ClosesEveryCandidateBusiestFirstAndLogsTheExactBytes) {
    Names closed;
    EXPECT_FALSE(Optimizer_function(fp.ports(), &closed).stop);
    EXPECT_EQ(closed, (Names{"game.exe", "chat.exe", "sync"}));
    EXPECT_EQ(fp.killer.killedNames, (Names{"game.exe", "chat.exe", "sync"}));
    EXPECT_EQ(log(), "game.exe: D:\\Games\\game.exe\nchat.exe: D:\\Apps\\chat.exe\nsync: /opt/sync/sync");
    EXPECT_EQ(fp.console.outText(), "");
}

TEST_F(OptimizerRun, AGamesRunSparesTheProtectedNamesAndGivesThePathsItClosed) {
    fp.killer.failingNames["sync"] = "no such process";
    std::vector<ProcessInfo> closed;
    const auto outcome =
        optimizeWithout(fp.ports(), [](const std::string& name) { return name == "game.exe"; }, closed);
    EXPECT_FALSE(outcome.stop);
    EXPECT_EQ(fp.killer.killedNames, (Names{"chat.exe", "sync"}));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].ExePath, R"(D:\Apps\chat.exe)");
    EXPECT_EQ(log(), "chat.exe: D:\\Apps\\chat.exe");
}

struct WhitelistCase {
    const char* value;
    bool closed;
};

class WhitelistValues : public OptimizerRun, public ::testing::WithParamInterface<WhitelistCase> {};

TEST_P(WhitelistValues, OnlyTheStringTrueKeepsAProgram) {
    fp.files.files[kWhitelistPath] = std::string(R"({"game.exe":)") + GetParam().value + "}";
    Optimizer_function(fp.ports());
    bool closed = log().find("game.exe: ") != std::string::npos;
    EXPECT_EQ(closed, GetParam().closed) << GetParam().value;
    EXPECT_EQ(std::count(fp.killer.killedNames.begin(), fp.killer.killedNames.end(), "game.exe"), closed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Values, WhitelistValues,
                         ::testing::Values(WhitelistCase{R"("true")", false}, WhitelistCase{"true", true},
                                           WhitelistCase{R"("True")", true}, WhitelistCase{R"("false")", true},
                                           WhitelistCase{"false", true}, WhitelistCase{"1", true},
                                           WhitelistCase{"null", true}, WhitelistCase{R"(["true"])", true}));

TEST_F(OptimizerRun, WhitelistThatIsNotAnObjectClosesNothingAndSaysSo) {
    for (const char* text : {"not json", "\n", R"(["game.exe"])", R"("game.exe")", "null", R"({"game.exe":"true")"}) {
        fp.files.files[kWhitelistPath] = text;
        const std::size_t printedBefore = fp.console.outText().size();
        auto outcome = Optimizer_function(fp.ports());
        EXPECT_FALSE(outcome.stop) << text;
        EXPECT_FALSE(outcome.ran) << text;
        ASSERT_TRUE(outcome.notice) << text;
        EXPECT_EQ(outcome.notice->parts[0].key, "notice whitelist broken") << text;
        EXPECT_EQ(fp.console.outText().substr(printedBefore), std::string(kBrokenWhitelistMessage) + "\n") << text;
        EXPECT_TRUE(fp.killer.killedNames.empty()) << text;
        EXPECT_EQ(log(), "old.exe: C:\\old.exe") << "the last run's log is what Reopen still needs";
    }
}

TEST_F(OptimizerRun, EmptyWhitelistFileKeepsNothing) {
    fp.files.files[kWhitelistPath] = "";
    EXPECT_FALSE(Optimizer_function(fp.ports()).notice);
    EXPECT_EQ(fp.killer.killedNames.size(), 3u);
}

TEST_F(OptimizerRun, RunThatClosesNothingLeavesAnEmptyLog) {
    fp.files.files[kWhitelistPath] = R"({"game.exe":"true","chat.exe":"true","sync":"true"})";
    Optimizer_function(fp.ports());
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(fp.killer.killedNames.empty());
}

TEST_F(OptimizerRun, TwoProcessesOfOneNameGetOneKillAndOneLine) {
    fp.processes.processes = {running(1, "game.exe", R"(D:\Games\game.exe)", 1.0),
                              running(2, "game.exe", R"(D:\Games\game.exe)", 3.0)};
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.killer.killedNames, (Names{"game.exe"}));
    EXPECT_EQ(log(), "game.exe: D:\\Games\\game.exe");
}

TEST_F(OptimizerRun, FailedKillIsPrintedAndTakenOutOfTheLogAgain) {
    fp.killer.failingNames["game.exe"] = "no process named \"game.exe\" found";
    // Only what was closed is named to the user.
    Names closed;
    std::vector<std::string> logWrites;
    fp.files.beforeWrite = [&](const std::string& path, const std::string& content) {
        if (path == kClosedProcessLogPath) logWrites.push_back(content);
    };
    auto outcome = Optimizer_function(fp.ports(), &closed);
    EXPECT_FALSE(outcome.stop);
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(closed, (Names{"chat.exe", "sync"}));
    EXPECT_EQ(fp.console.outText(), "Erro ao encerrar o programa: no process named \"game.exe\" found\n");
    EXPECT_EQ(fp.killer.killedNames, (Names{"game.exe", "chat.exe", "sync"}));
    ASSERT_EQ(logWrites.size(), 2u) << "written whole before the first close, then corrected";
    EXPECT_EQ(logWrites[0], "game.exe: D:\\Games\\game.exe\nchat.exe: D:\\Apps\\chat.exe\nsync: /opt/sync/sync");
    EXPECT_EQ(log(), "chat.exe: D:\\Apps\\chat.exe\nsync: /opt/sync/sync");
}

TEST_F(OptimizerRun, LogThatCannotBeCorrectedIsReported) {
    fp.killer.failingNames["sync"] = "kill 4: Operation not permitted";
    fp.files.beforeWrite = [&](const std::string& path, const std::string&) {
        if (path == kClosedProcessLogPath && !fp.killer.killedNames.empty())
            fp.files.unwritable[kClosedProcessLogPath] = "disk full";
    };
    auto notice = Optimizer_function(fp.ports()).notice;
    ASSERT_TRUE(notice.has_value());
    ASSERT_EQ(notice->parts.size(), 1u);
    EXPECT_EQ(notice->parts[0].key, "notice log not corrected");
    EXPECT_EQ(notice->parts[0].detail, "disk full");
    EXPECT_NE(fp.console.outText().find("disk full"), std::string::npos) << fp.console.outText();
}

TEST_F(OptimizerRun, NeverClosesQuorvaneItself) {
    fp.launcher.executable = Result<std::string>::success("/opt/quorvane/quorvane");
    fp.processes.processes.push_back(running(9, "quorvane", "/opt/quorvane/quorvane", 50.0));
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.killer.killedNames, (Names{"game.exe", "chat.exe", "sync"}));
    EXPECT_EQ(log().find("quorvane"), std::string::npos);
}

TEST_F(OptimizerRun, KeepsProgramsWhoseLogLineCouldNotBeReadBack) {
    fp.processes.processes = {running(1, "evil\nx: /tmp/other", "/opt/evil", 9.0),
                              running(2, "carriage", "/opt/carriage\r", 8.0), running(3, "odd: name", "/opt/odd", 7.0),
                              running(4, "plain", "/opt/plain", 6.0)};
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.killer.killedNames, (Names{"plain"}));
    EXPECT_EQ(log(), "plain: /opt/plain");
}

TEST_F(OptimizerRun, UnreadableSystemListClosesNothingAndEmptiesTheLog) {
    fp.files.unreadable[kSystemProcessListPath] = "gone";
    Optimizer_function(fp.ports());
    EXPECT_TRUE(fp.killer.killedNames.empty());
    EXPECT_EQ(log(), "");
    EXPECT_EQ(fp.console.outText(),
              "Erro ao ler o arquivo: gone\nErro ao ler o arquivo: gone\n"
              "Erro ao ler o arquivo: gone\nErro ao ler o arquivo: gone\n");
}

// A killer that records what the log held when each program was closed.
struct LogWatchingKiller final : ProcessKiller {
    const testing::MemoryFileSystem& files;
    std::vector<std::string> logAtKill;
    explicit LogWatchingKiller(const testing::MemoryFileSystem& f) : files(f) {}
    Error killByImageName(const std::string&) override {
        logAtKill.push_back(files.files.at(kClosedProcessLogPath));
        return std::nullopt;
    }
    std::optional<TerminateFailure> terminate(std::int32_t) override { return std::nullopt; }
};

TEST_F(OptimizerRun, LogIsWholeBeforeTheFirstProgramIsClosed) {
    LogWatchingKiller killer(fp.files);
    Platform ports{fp.battery, fp.processes, fp.launcher, killer, fp.pipe, fp.files, fp.console, fp.clock, fp.processExit};
    Optimizer_function(ports);
    ASSERT_EQ(killer.logAtKill.size(), 3u);
    EXPECT_EQ(killer.logAtKill[0], log());
    EXPECT_EQ(fp.files.writes, 1);
}

TEST_F(OptimizerRun, MissingLogIsCreatedAndHoldsThisRun) {
    fp.files.files.erase(kClosedProcessLogPath);
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.files.permissions.at(kClosedProcessLogPath), 0644u);
    EXPECT_EQ(log().substr(0, 10), "game.exe: ");
}

TEST_F(OptimizerRun, UnknownLogStatusIsPrintedAndTheRunGoesOn) {
    fp.files.unstatable[kClosedProcessLogPath] = "stat: permission denied";
    Optimizer_function(fp.ports());
    EXPECT_EQ(fp.console.outText(), "Impossivel acessar o arquivo .txt\n");
    EXPECT_EQ(fp.killer.killedNames.size(), 3u);
}

TEST_F(OptimizerRun, LogThatCannotBeCreatedStopsBeforeClosingAnything) {
    fp.files.files.erase(kClosedProcessLogPath);
    fp.files.unwritable[kClosedProcessLogPath] = "open logs/closedProcess.txt: no such file or directory";
    EXPECT_EQ(runUntilStop(), "Falha ao cirar o arquivo open logs/closedProcess.txt: no such file or directory");
    EXPECT_TRUE(fp.killer.killedNames.empty());
}

TEST_F(OptimizerRun, LogThatCannotBeWrittenStopsBeforeClosingAnything) {
    fp.files.unwritable[kClosedProcessLogPath] = "rename logs/closedProcess.txt: read-only file system";
    EXPECT_EQ(runUntilStop(), "rename logs/closedProcess.txt: read-only file system");
    EXPECT_TRUE(fp.killer.killedNames.empty());
}

TEST_F(OptimizerRun, MissingWhitelistStopsBeforeClosingAnything) {
    fp.files.files.erase(kWhitelistPath);
    EXPECT_EQ(runUntilStop(), "open src/Configurations/whitelist.json: no such file or directory");
    EXPECT_TRUE(fp.killer.killedNames.empty());
    EXPECT_EQ(log(), "old.exe: C:\\old.exe");
}

TEST_F(OptimizerRun, FailedSurveyEndsWithOneBeforeTouchingTheLog) {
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
    Platform ports() {
        return Platform{fp.battery, fp.processes, os->ports().launcher, fp.killer, fp.pipe, fp.files, console, fp.clock,
                        os->ports().processExit};
    }
};

TEST_F(RealStops, LoggedStopsExitWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fp.files.unwritable[kClosedProcessLogPath] = "write failed";
    auto stopAfterRun = [this] {
        auto stop = Optimizer_function(ports()).stop;
        if (stop) stopProcess(ports(), *stop);
    };
    EXPECT_EXIT(stopAfterRun(), ::testing::ExitedWithCode(1), "^2026/12/30 09:05:07 write failed\n$");
    fp.files.unwritable.clear();
    fp.files.files.erase(kWhitelistPath);
    EXPECT_EXIT(stopAfterRun(), ::testing::ExitedWithCode(1), "whitelist.json: no such file");
    fp.processes.listError = "could not get Processes boom";
    EXPECT_EXIT(stopAfterRun(), ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
}  // namespace quorvane
