#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>

#include "Platform/Windows/AccountName.hpp"
#include "Platform/Windows/ChildProcess.hpp"
#include "Platform/Windows/CommandLine.hpp"
#include "Platform/Windows/ProcessKiller.hpp"
#include "Platform/Windows/ProcessLauncher.hpp"
#include "Platform/Windows/ProcessReader.hpp"
#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/WideText.hpp"
#include "WindowsTesting.hpp"

namespace quorvane::windows {
namespace {

using testing::TempFolder;

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class ProcessControl : public ::testing::Test {
protected:
    // The ids of the listed processes whose image name is `name`.
    std::vector<std::int32_t> pidsNamed(const std::string& name) const {
        std::vector<std::int32_t> pids;
        auto list = reader.ListProcesses();
        EXPECT_TRUE(list.ok()) << list.error.value_or("");
        for (ProcessHandle process : list.value) {
            auto found = reader.QueryName(process);
            if (found.ok() && found.value == name) pids.push_back(process.pid);
        }
        return pids;
    }

    std::vector<std::string> argumentsWritten(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> words;
        for (std::size_t start = 0; start < all.size();) {
            std::size_t end = all.find('\0', start);
            words.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return words;
    }

    TempFolder folder;
    WindowsProcessReader reader;
    WindowsProcessLauncher launcher;
    WindowsProcessKiller killer;
};

TEST_F(ProcessControl, ListsProcessesInAscendingIdOrderIncludingItself) {
    auto list = reader.ListProcesses();
    ASSERT_TRUE(list.ok()) << *list.error;
    ASSERT_FALSE(list.value.empty());
    for (std::size_t i = 1; i < list.value.size(); ++i) EXPECT_LT(list.value[i - 1].pid, list.value[i].pid);
    const auto own = static_cast<std::int32_t>(GetCurrentProcessId());
    EXPECT_TRUE(std::any_of(list.value.begin(), list.value.end(), [&](ProcessHandle p) { return p.pid == own; }));
}

// Compared with EqualSid, not through the text form the reader compares.
bool runsAsThisAccount(std::int32_t pid, const std::vector<unsigned char>& own) {
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    if (!process) return false;
    auto record = tokenUser(process.get());
    return record.ok() && EqualSid(userSid(record.value), userSid(own));
}

TEST_F(ProcessControl, ListsOnlyProcessesOfItsOwnAccountAmongThemItselfAndItsChild) {
    const auto child = testing::privateChildCopy(folder, "owner");
    ASSERT_FALSE(launcher.startDetached(child.string(), {"sleep", "30000"}));
    std::vector<std::int32_t> children;
    ASSERT_TRUE(testing::waitUntil([&] { return !(children = pidsNamed(child.filename().string())).empty(); }));
    auto own = tokenUser(GetCurrentProcess());
    ASSERT_TRUE(own.ok()) << *own.error;

    auto list = reader.ListProcesses();
    ASSERT_TRUE(list.ok()) << *list.error;
    std::vector<std::int32_t> listed;
    for (ProcessHandle process : list.value) listed.push_back(process.pid);
    for (std::int32_t pid : {static_cast<std::int32_t>(GetCurrentProcessId()), children[0]}) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), pid), listed.end()) << pid << " not listed";
        EXPECT_TRUE(runsAsThisAccount(pid, own.value)) << pid;
    }
    // A listed process that has ended since cannot be asked any more: only ended ones
    // may fail the check.
    for (std::int32_t pid : listed) {
        Handle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
        const bool ended = !process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended || runsAsThisAccount(pid, own.value)) << "process " << pid << " runs as another account";
    }
    EXPECT_FALSE(killer.terminate({children[0], reader.QueryStartTime({children[0]}).value}));
}

// The identity an identified start gives is the process's own: the reader's start time
// and the killer's look agree with it, and it ends with the process.
TEST_F(ProcessControl, AnIdentifiedStartNamesTheProcessItStarted) {
    const auto child = testing::privateChildCopy(folder, "known");
    auto started = launcher.startDetachedIdentified(child.string(), {"sleep", "30000"});
    ASSERT_TRUE(started.ok()) << *started.error;
    std::vector<std::int32_t> pids;
    const std::string name = child.filename().string();
    ASSERT_TRUE(testing::waitUntil([&] { return !(pids = pidsNamed(name)).empty(); })) << name << " never listed";
    EXPECT_EQ(pids, std::vector<std::int32_t>{started.value.pid});
    auto startTime = reader.QueryStartTime({started.value.pid});
    ASSERT_TRUE(startTime.ok()) << *startTime.error;
    EXPECT_NE(started.value.started, 0u);
    EXPECT_EQ(startTime.value, started.value.started);
    EXPECT_FALSE(killer.hasEnded(started.value));
    EXPECT_TRUE(killer.hasEnded({started.value.pid, started.value.started + 1}))
        << "another start time is another process";

    EXPECT_FALSE(killer.forceClose({started.value}));
    EXPECT_TRUE(testing::waitUntil([&] { return killer.hasEnded(started.value); })) << name << " still running";
    // An ended process may keep its times while a handle to it is open, but it is no
    // longer listed, so no lookup takes it.
    EXPECT_TRUE(testing::waitUntil([&] { return pidsNamed(name).empty(); })) << name << " still listed";
}

TEST_F(ProcessControl, DetachedChildIsFoundByNameAndPathThenEndedById) {
    const auto child = testing::privateChildCopy(folder, "find");
    const std::string name = child.filename().string();
    ASSERT_FALSE(launcher.startDetached(child.string(), {"sleep", "30000"}));

    std::vector<std::int32_t> pids;
    ASSERT_TRUE(testing::waitUntil([&] { return !(pids = pidsNamed(name)).empty(); })) << name << " never listed";
    ASSERT_EQ(pids.size(), 1u);
    auto path = reader.QueryExePath({pids[0]});
    ASSERT_TRUE(path.ok()) << *path.error;
    EXPECT_EQ(lower(path.value), lower(child.string()));
    auto user = reader.QueryUser({pids[0]});
    EXPECT_TRUE(user.ok()) << user.error.value_or("");
    EXPECT_TRUE(std::regex_match(user.value, std::regex("[^\\\\]+\\\\[^\\\\]+"))) << user.value;
    auto cpu = reader.QueryCPUUsage({pids[0]});
    ASSERT_TRUE(cpu.ok()) << *cpu.error;
    EXPECT_GE(cpu.value, 0);
    // The file it runs, in any letter case; a copy of it is another file.
    const struct {
        std::string path;
        bool runs;
    } files[] = {{child.string(), true},
                 {lower(child.string()), true},
                 {testing::privateChildCopy(folder, "find2").string(), false}};
    for (const auto& file : files) {
        auto runs = reader.runsExecutable({pids[0]}, file.path);
        ASSERT_TRUE(runs.ok()) << file.path << ": " << runs.error.value_or("");
        EXPECT_EQ(runs.value, file.runs) << file.path;
    }
    EXPECT_FALSE(reader.runsExecutable({pids[0]}, folder.file("absent.exe")).ok());

    EXPECT_FALSE(killer.terminate({pids[0], reader.QueryStartTime({pids[0]}).value}));
    EXPECT_TRUE(testing::waitUntil([&] { return pidsNamed(name).empty(); })) << name << " still running";
    EXPECT_FALSE(reader.QueryName({pids[0]}).ok());
}

TEST_F(ProcessControl, TaskkillEndsEveryChildOfThatImageName) {
    const auto child = testing::privateChildCopy(folder, "kill");
    const std::string name = child.filename().string();
    ASSERT_FALSE(launcher.startDetached(child.string(), {"sleep", "30000"}));
    ASSERT_FALSE(launcher.startDetached(child.string(), {"sleep", "30000"}));
    ASSERT_TRUE(testing::waitUntil([&] { return pidsNamed(name).size() == 2; })) << name << " not both listed";

    // Image names match ignoring case, as the process table's do.
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(killer.killByImageName(upper), std::nullopt);
    EXPECT_TRUE(testing::waitUntil([&] { return pidsNamed(name).empty(); })) << name << " still running";
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The processes of the child copy `name`, once it is listed.
std::vector<ProcessIdentity> heldProcesses(WindowsProcessKiller& killer, const std::string& name) {
    std::vector<ProcessIdentity> found;
    testing::waitUntil([&] {
        auto processes = killer.ownProcessesNamed(name);
        if (processes.ok()) found = processes.value;
        return !found.empty();
    });
    return found;
}

TEST_F(ProcessControl, PoliteCloseReachesTheWindowAndTheProgramEnds) {
    const auto child = testing::privateChildCopy(folder, "polite");
    const auto marker = folder.path() / "closed.txt";
    ASSERT_FALSE(launcher.startDetached(child.string(), {"window", marker.string()}));
    const auto processes = heldProcesses(killer, child.filename().string());
    ASSERT_EQ(processes.size(), 1u);
    // taskkill finds a window only once the program has made it, which under a loaded Wine
    // can take longer than the usual limit: each try is a taskkill start of its own.
    constexpr std::chrono::seconds kWindowLimit(60);
    ASSERT_TRUE(testing::waitUntil([&] { return !killer.askToClose(processes); }, kWindowLimit))
        << "no window took the ask";
    EXPECT_TRUE(testing::waitUntil([&] { return killer.hasEnded(processes[0]); }, kWindowLimit))
        << "still running after the ask";
    EXPECT_EQ(fileText(marker), "WM_CLOSE");
}

TEST_F(ProcessControl, ProgramWithoutAWindowRefusesTheAskAndEndsByForce) {
    const auto child = testing::privateChildCopy(folder, "windowless");
    ASSERT_FALSE(launcher.startDetached(child.string(), {"sleep", "30000"}));
    const auto processes = heldProcesses(killer, child.filename().string());
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_TRUE(killer.askToClose(processes).has_value()) << "taskkill without /F ended a program with no window";
    EXPECT_FALSE(killer.hasEnded(processes[0]));
    EXPECT_EQ(killer.forceClose(processes), std::nullopt);
    EXPECT_TRUE(testing::waitUntil([&] { return killer.hasEnded(processes[0]); })) << "still running after the force";
}

TEST_F(ProcessControl, AnIdWithAnotherCreationTimeIsNeverForced) {
    const auto child = testing::privateChildCopy(folder, "reused");
    ASSERT_FALSE(launcher.startDetached(child.string(), {"sleep", "30000"}));
    const auto processes = heldProcesses(killer, child.filename().string());
    ASSERT_EQ(processes.size(), 1u);
    const ProcessIdentity other{processes[0].pid, processes[0].started + 1};
    EXPECT_TRUE(killer.hasEnded(other));
    EXPECT_EQ(killer.forceClose({other}), std::nullopt);
    auto refused = killer.terminate(other);
    ASSERT_TRUE(refused.has_value()) << "terminate ended a process with another creation time";
    EXPECT_EQ(refused->step, TerminateStep::Open);
    EXPECT_FALSE(killer.hasEnded(processes[0])) << "the process of that id was forced";
    EXPECT_FALSE(killer.terminate(processes[0]));
}

TEST_F(ProcessControl, ProgramStartedAsRecordedRunsInItsFolderAndGivesItsRecordBack) {
    const auto child = testing::privateChildCopy(folder, "record");
    const auto where = folder.path() / "its folder";
    std::filesystem::create_directories(where);
    const LaunchRecord launch{{"sleep", "30000", "two words"}, where.string(), ""};
    ASSERT_EQ(launcher.startAsRecorded(child.string(), launch).has_value(), false);
    const auto processes = heldProcesses(killer, child.filename().string());
    ASSERT_EQ(processes.size(), 1u);
    auto record = killer.launchRecord(processes[0]);
    ASSERT_TRUE(record.ok()) << *record.error;
    EXPECT_EQ(record.value.arguments, launch.arguments);
    EXPECT_EQ(lower(record.value.workingFolder), lower(where.string()));
    EXPECT_FALSE(killer.launchRecord({processes[0].pid, processes[0].started + 1}).ok());
    EXPECT_EQ(killer.forceClose(processes), std::nullopt);
}

TEST_F(ProcessControl, ReopenedConsoleProgramGetsAConsoleOfItsOwn) {
    const auto child = testing::privateChildCopy(folder, "console");
    const auto report = folder.path() / "console.txt";
    ASSERT_EQ(launcher.startAsRecorded(child.string(), {{"console", report.string()}, folder.path().string(), ""})
                  .has_value(),
              false);
    // Wine makes the new console and starts its program slowly when every core is busy.
    ASSERT_TRUE(testing::waitUntil([&] { return fileText(report).find('\n') != std::string::npos; },
                                   std::chrono::seconds(60)));
    EXPECT_EQ(lower(fileText(report)), lower("console\n" + folder.path().string()));
}

TEST_F(ProcessControl, StartOfAMissingProgramAsRecordedFails) {
    auto failure = launcher.startAsRecorded((folder.path() / "missing.exe").string(), {{}, folder.path().string(), ""});
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->needsElevation);
}

TEST_F(ProcessControl, KillingAMissingNameFailsNamingIt) {
    const std::string missing = "qvmissing" + std::to_string(GetCurrentProcessId()) + ".exe";
    EXPECT_EQ(killer.killByImageName(missing), Error("no process " + missing + " of this user is running"));
}

// Whether the debug privilege is enabled in this process's own token, which the
// programs it starts inherit.
bool processTokenHasDebugEnabled() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) return false;
    LUID debug{};
    LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &debug);
    PRIVILEGE_SET wanted{1, PRIVILEGE_SET_ALL_NECESSARY, {{debug, 0}}};
    BOOL enabled = FALSE;
    PrivilegeCheck(rawToken, &wanted, &enabled);
    CloseHandle(rawToken);
    return enabled != FALSE;
}

TEST_F(ProcessControl, QueriesLeaveTheDebugPrivilegeOffInTheProcessToken) {
    ASSERT_FALSE(processTokenHasDebugEnabled()) << "the fixture's reader enabled it";
    WindowsProcessReader another;
    auto list = another.ListProcesses();
    ASSERT_TRUE(list.ok());
    for (ProcessHandle process : list.value) {
        another.QueryExePath(process);
        another.QueryUser(process);
    }
    EXPECT_FALSE(processTokenHasDebugEnabled());
}

TEST_F(ProcessControl, TaskkillIsNeverAimedAtTheOwnImageName) {
    auto own = launcher.ownExecutablePath();
    ASSERT_TRUE(own.ok());
    const std::string ownName = std::filesystem::path(own.value).filename().string();
    Error failure = killer.killByImageName(lower(ownName));
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("own"), std::string::npos) << *failure;
}

TEST_F(ProcessControl, OwnCpuUsageCountsTheWorkDone) {
    const auto own = ProcessHandle{static_cast<std::int32_t>(GetCurrentProcessId())};
    // Half a second of busy work, so the average since the start is far above zero.
    volatile std::uint64_t sink = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end) sink = sink + 1;
    auto cpu = reader.QueryCPUUsage(own);
    ASSERT_TRUE(cpu.ok()) << *cpu.error;
    EXPECT_GT(cpu.value, 5.0);
    EXPECT_LT(cpu.value, 100.0 * std::thread::hardware_concurrency() + 1);
}

TEST_F(ProcessControl, EveryQueryOfAnIdThatDoesNotExistFailsWithEmptyResults) {
    const ProcessHandle missing{-100};
    EXPECT_FALSE(reader.QueryName(missing).ok());
    auto path = reader.QueryExePath(missing);
    EXPECT_FALSE(path.ok());
    EXPECT_EQ(path.value, "");
    EXPECT_FALSE(reader.QueryCPUUsage(missing).ok());
    auto user = reader.QueryUser(missing);
    EXPECT_FALSE(user.ok());
    EXPECT_EQ(user.value, "");
    // The idle process (id 0) can never be opened for a query.
    EXPECT_FALSE(reader.QueryCPUUsage({0}).ok());
}

Result<std::string> nameOfSid(const wchar_t* text) {
    PSID sid = nullptr;
    if (!ConvertStringSidToSidW(text, &sid)) return Result<std::string>::failure("bad SID in the test");
    auto name = accountName(sid);
    LocalFree(sid);
    return name;
}

// The local system account's name as this system spells it ("NT AUTHORITY\SYSTEM" in
// English, "AUTORIDADE NT\SISTEMA" in Portuguese), from its well-known id.
std::string localSystemName() {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, sid, &sidSize)) return "CreateWellKnownSid failed";
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameLength = 256;
    DWORD domainLength = 256;
    SID_NAME_USE use{};
    if (!LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) return "lookup failed";
    return toUtf8(domain) + "\\" + toUtf8(name);
}

TEST(AccountName, IsDomainBackslashAccountOrALoneBackslashWhenUnnamed) {
    auto system = nameOfSid(L"S-1-5-18");
    ASSERT_TRUE(system.ok()) << *system.error;
    EXPECT_EQ(system.value, localSystemName());
    EXPECT_TRUE(std::regex_match(system.value, std::regex("[^\\\\]+\\\\[^\\\\]+"))) << system.value;
    auto unknown = nameOfSid(L"S-1-5-21-1-2-3-4444");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.value, "\\");
    EXPECT_EQ(unknown.error->rfind("LookupAccountSid: ", 0), 0u) << *unknown.error;
}

// The wait the taskkill runs take on the event loop: a child that answers in time gives
// its status, one that does not is ended and named.
TEST_F(ProcessControl, AChildWaitedForIsBoundedAndOneThatHangsIsEndedAndNamed) {
    using namespace std::chrono_literals;
    const auto child = testing::privateChildCopy(folder, "bounded");
    auto quick = startChild(child.string(), {"no such mode"}, ChildStreams::AllNull);
    ASSERT_TRUE(quick.ok()) << *quick.error;
    auto status = waitForChild(quick.value, 60s, "the quick child");
    ASSERT_TRUE(status.ok()) << *status.error;
    EXPECT_EQ(status.value, 2u);

    auto hanging = startChild(child.string(), {"sleep", "60000"}, ChildStreams::AllNull);
    ASSERT_TRUE(hanging.ok()) << *hanging.error;
    auto late = waitForChild(hanging.value, 50ms, "taskkill /PID 7");
    EXPECT_EQ(late.error, "taskkill /PID 7 did not answer within 50 ms");
    EXPECT_EQ(WaitForSingleObject(hanging.value.get(), 30000), WAIT_OBJECT_0) << "the child that hung still runs";
}

TEST_F(ProcessControl, TerminatingAnIdThatDoesNotExistFailsAtOpen) {
    auto failure = killer.terminate({-100, 0});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, TerminateStep::Open);
    EXPECT_FALSE(failure->text.empty());
}

TEST_F(ProcessControl, ArgumentsWithBlanksQuotesAndBackslashesReachTheChildUnchanged) {
    const std::string out = folder.file("args.bin");
    const std::vector<std::string> sent = {
        "args", out, "two words", "say \"hi\"", "", "C:\\Program Files\\", "a\\\\\"b", "tab\there", "ção",
    };
    ASSERT_FALSE(launcher.startDetached(testing::childHelper().string(), sent));
    ASSERT_TRUE(testing::waitUntil([&] { return argumentsWritten(out).size() == sent.size(); }));
    EXPECT_EQ(argumentsWritten(out), sent);
}

TEST_F(ProcessControl, ARelativePathWithForwardSlashesStartsFromTheWorkingFolder) {
    std::filesystem::create_directories(folder.path() / "src" / "Contents" / "Overlay");
    std::filesystem::copy_file(testing::childHelper(), folder.path() / "src" / "Contents" / "Overlay" / "Overlay.exe");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    Error failure = launcher.startDetached("src/Contents/Overlay/Overlay.exe", {"args", "written.bin", "x"});
    std::filesystem::current_path(previous);
    ASSERT_FALSE(failure) << *failure;
    // The child runs in the same working folder, so its relative output lands there.
    const std::string out = folder.file("written.bin");
    EXPECT_TRUE(testing::waitUntil([&] { return argumentsWritten(out).size() == 3; }));
    EXPECT_EQ(argumentsWritten(out), (std::vector<std::string>{"args", "written.bin", "x"}));
}

TEST_F(ProcessControl, CommandLinesReadBackThroughCommandLineToArgv) {
    const std::vector<std::string> words = {"two words", "say \"hi\"", "", "end\\", "a\\\\\"b\\"};
    const std::wstring line = toWide(buildCommandLine("C:\\Program Files\\x.exe", words));
    int count = 0;
    wchar_t** parsed = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(parsed, nullptr);
    std::vector<std::string> back;
    for (int i = 0; i < count; ++i) back.push_back(toUtf8(parsed[i]));
    LocalFree(parsed);
    ASSERT_EQ(back.size(), words.size() + 1);
    EXPECT_EQ(back[0], "C:\\Program Files\\x.exe");
    EXPECT_EQ(std::vector<std::string>(back.begin() + 1, back.end()), words);
}

TEST_F(ProcessControl, StartingAMissingProgramFails) {
    EXPECT_TRUE(launcher.startDetached(folder.file("absent.exe"), {}));
    Error failure = launcher.startDetached("qvabsent" + std::to_string(GetCurrentProcessId()), {});
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("not found"), std::string::npos) << *failure;
}

TEST_F(ProcessControl, OwnExecutablePathAndArgumentsDescribeThisProcess) {
    auto path = launcher.ownExecutablePath();
    ASSERT_TRUE(path.ok()) << *path.error;
    EXPECT_EQ(lower(std::filesystem::path(path.value).filename().string()), "windows_ports.exe");
    EXPECT_TRUE(std::filesystem::exists(path.value));
    // GoogleTest keeps the arguments the C runtime parsed; the port must agree with them.
    std::vector<std::string> parsed = ::testing::internal::GetArgvs();
    parsed.erase(parsed.begin());
    EXPECT_EQ(launcher.ownArguments(), parsed);
}

TEST_F(ProcessControl, ExitNowEndsWithTheStatusAndRunsNoExitHandlers) {
    const std::string marker = folder.file("marker.txt");
    const std::wstring line = toWide(buildCommandLine(testing::childHelper().string(), {"exit-now", "7", marker}));
    const testing::ChildRun run = testing::runAndWait(line);
    EXPECT_EQ(run.status, 7u);
    EXPECT_EQ(run.output, "flushed before the end");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// Everything the child writes on its output and error while this process's own two
// streams are the write end of a fresh pipe.
std::string captureChildStreams(const std::function<Error()>& start) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return "CreatePipe failed";
    const HANDLE oldOut = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE oldErr = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, writeEnd);
    SetStdHandle(STD_ERROR_HANDLE, writeEnd);
    Error failure = start();
    SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
    SetStdHandle(STD_ERROR_HANDLE, oldErr);
    CloseHandle(writeEnd);
    std::string got = failure ? "start failed: " + *failure : "";
    char buffer[256];
    DWORD read = 0;
    // Ends once no process holds the write end any more.
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) got.append(buffer, read);
    CloseHandle(readEnd);
    return got;
}

TEST_F(ProcessControl, InheritingChildWritesOnOurStreamsAndADetachedOneDoesNot) {
    const std::string helper = testing::childHelper().string();
    EXPECT_EQ(captureChildStreams([&] {
                  return launcher.startInheritingStreams(helper, {"print", "seen"});
              }),
              "seenseen");
    EXPECT_EQ(captureChildStreams([&] { return launcher.startDetached(helper, {"print", "unseen"}); }), "");
}

}  // namespace
}  // namespace quorvane::windows
