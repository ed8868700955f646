// Finding, stopping and starting the overlay, and the close hook, on fake ports.
#include <gtest/gtest.h>

#include <chrono>

#include "Contents/Overlay/OverlayClose/OverlayClose.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"
#include "Contents/Overlay/OverlayTap.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::FakeProcess;
using namespace std::chrono_literals;

// A process of that name running the overlay this program starts.
FakeProcess named(std::int32_t pid, std::string name) {
    // The empty braces are the CPU and user queries, and the start time keeps its default. A test
    // that cares about the process's identity sets the start time itself.
    return FakeProcess{pid,
                       Result<std::string>::success(std::move(name)),
                       Result<std::string>::success(testing::kFakeOverlayPath),
                       {},
                       {}};
}
// A program of that name elsewhere, or one whose executable cannot be read.
FakeProcess namedAt(std::int32_t pid, std::string name, Result<std::string> exePath) {
    return FakeProcess{pid, Result<std::string>::success(std::move(name)), std::move(exePath), {}, {}};
}
// Still listed, but its name can no longer be read, as happens when a process ends between the
// listing and the query.
FakeProcess unnamed(std::int32_t pid) {
    return FakeProcess{
        pid, Result<std::string>::failure("open /proc/" + std::to_string(pid) + "/comm: gone"), {}, {}, {}};
}

struct LookupCase {
    const char* what;
    std::vector<FakeProcess> processes;
    bool found;
    std::int32_t pid;
};

TEST(IsOverlayRunning, FindsTheFirstProcessOfThatNameIgnoringCase) {
    // The whole name has to match: "Overlay.ex" and "MyOverlay.exe" are both passed over. A
    // look-up that finds nothing gives -100 as its pid.
    const LookupCase cases[] = {
        {"nothing runs", {}, false, -100},
        {"other programs only", {named(1, "systemd"), named(7, "Overlay.ex"), named(8, "MyOverlay.exe")}, false, -100},
        {"exact name", {named(1, "systemd"), named(42, "Overlay.exe")}, true, 42},
        {"name in other letter case", {named(5, "OVERLAY.exe")}, true, 5},
        {"unreadable names are passed over", {unnamed(3), named(9, "overlay.EXE")}, true, 9},
        {"several overlays give the first listed", {named(11, "Overlay.exe"), named(12, "Overlay.exe")}, true, 11},
    };
    for (const auto& c : cases) {
        FakePlatform fp;
        fp.processes.processes = c.processes;
        // This look-up goes by name alone. named() gives even "systemd" the overlay's path, and it
        // is still not taken for the overlay.
        const OverlayLookup lookup = IsOverlayRunning(fp.processes, "Overlay.exe");
        EXPECT_EQ(lookup.found, c.found) << c.what;
        EXPECT_EQ(lookup.pid, c.pid) << c.what;
        // A name that cannot be read is skipped and does not become an error of the look-up.
        EXPECT_FALSE(lookup.error) << c.what;
    }
}

TEST(IsOverlayRunning, AFailedListingIsNotFoundWithItsError) {
    FakePlatform fp;
    // A matching process is in the table as well, so a look-up that ignored the listing's error
    // could not pass by finding the table empty.
    fp.processes.processes = {named(42, "Overlay.exe")};
    fp.processes.listError = "could not get Processes open /proc: denied";
    const OverlayLookup lookup = IsOverlayRunning(fp.processes, "Overlay.exe");
    EXPECT_FALSE(lookup.found);
    EXPECT_EQ(lookup.pid, -100);
    EXPECT_EQ(lookup.error, "could not get Processes open /proc: denied");
}

struct CloseCase {
    const char* what;
    std::optional<TerminateFailure> failure;
    std::string printed;
};

TEST(CloseOverlay, PrintsHowEndingTheProcessWent) {
    // The failed step chooses the message: Open gives "Erro ao encontrar", Terminate gives "Erro
    // ao encerrar", each followed by the failure's own text.
    const CloseCase cases[] = {
        {"ended", std::nullopt, "Processo com PID 42 encerrado com sucesso.\n"},
        {"cannot open", TerminateFailure{TerminateStep::Open, "no such process"},
         "Erro ao encontrar o processo com PID 42: no such process\n"},
        {"cannot end", TerminateFailure{TerminateStep::Terminate, "operation not permitted"},
         "Erro ao encerrar o processo com PID 42: operation not permitted\n"},
    };
    for (const auto& c : cases) {
        FakePlatform fp;
        // The start time 5 agrees with the identity {42, 5} passed below; pid and start time
        // together name the process to stop.
        fp.processes.processes = {FakeProcess{42, Result<std::string>::success("Overlay.exe"), {}, {}, {}, 5}};
        fp.killer.terminateFailure = c.failure;
        CloseOverlay(fp.ports(), {42, 5});
        // The failing cases expect 42 here too, so this list tells which pids were asked to end
        // and not which ones ended.
        EXPECT_EQ(fp.killer.terminatedPids, std::vector<std::int32_t>{42}) << c.what;
        EXPECT_EQ(fp.console.outText(), c.printed) << c.what;
    }
}

// The overlay's id is given to another process at some moment between the look-up and
// the stop. Only a stop of the process that was checked may end anything.
TEST(OverlayStop, EndsOnlyTheProcessThatWasChecked) {
    enum class Moment { Never, WhileItsNameIsChecked, AfterTheLookUp };
    struct Case {
        const char* what;
        Moment idChangesHands;
        bool ended;
    };
    const Case cases[] = {
        {"the id keeps its process", Moment::Never, true},
        {"the id changes hands while the process is checked", Moment::WhileItsNameIsChecked, false},
        {"the id changes hands between the look-up and the stop", Moment::AfterTheLookUp, false},
    };
    for (const auto& c : cases) {
        // The tap and the close hook each look the overlay up before stopping it, so both are put
        // through every moment.
        for (const bool byTheCloseHook : {false, true}) {
            FakePlatform fp;
            fp.processes.processes = {named(1, "init"), named(42, "Overlay.exe")};
            fp.processes.processes[1].startTime = 5;
            // Pid, name and path stay the same and only the start time moves from 5 to 6, so
            // nothing else can tell the new process from the old one.
            const auto giveTheIdAway = [&fp] { fp.processes.processes[1].startTime = 6; };
            if (c.idChangesHands == Moment::WhileItsNameIsChecked)
                fp.processes.onNameQuery = [&](std::int32_t pid) {
                    // The change comes in the middle of the name query. The look-up must have
                    // taken the start time before it; reading it afterwards would give 6, and the
                    // stop would then match the new process and end it.
                    if (pid == 42) giveTheIdAway();
                };
            // Here the look-up has finished with {42, 5}, and the table says 6 by the time of the
            // stop. The stop has to compare the start time again for this to end nothing.
            if (c.idChangesHands == Moment::AfterTheLookUp) fp.killer.beforeTerminate = giveTheIdAway;
            const std::string how = std::string(c.what) + (byTheCloseHook ? ", close hook" : ", tap");
            if (byTheCloseHook) {
                const auto stop = closeOverlaysOnExit(fp.ports(), true, OverlayStarts{});
                // The hook returns a Stop when it could not end the overlay and nothing when it
                // could, hence the negation.
                EXPECT_EQ(stop.has_value(), !c.ended) << how;
            } else {
                OverlayLink link(fp.ports(), OverlayTimings{std::chrono::hours(1)});
                toggleOverlayProcess(fp.ports(), link);
            }
            // Whole identities are compared, so ending pid 42 at start time 6 would show up as a
            // mismatch.
            const auto expected = c.ended ? std::vector<ProcessIdentity>{{42, 5}} : std::vector<ProcessIdentity>{};
            EXPECT_EQ(fp.killer.terminated, expected) << how;
        }
    }
}

TEST(StartOverlay, StartsTheProgramDetachedThenConnects) {
    FakePlatform fp;
    // With this file present the copy in the data tree is chosen. Without it the start would go to
    // the one beside the fake's executable, /opt/quorvane/Overlay.exe.
    fp.files.files["src/Contents/Overlay/Overlay.exe"] = "program";
    int connects = 0;
    OverlayStarts starts;
    Start(fp.ports(), starts, [&] { ++connects; });
    ASSERT_EQ(fp.launcher.starts.size(), 1u);
    EXPECT_EQ(fp.launcher.starts[0].program, "src/Contents/Overlay/Overlay.exe");
    EXPECT_TRUE(fp.launcher.starts[0].arguments.empty());
    // The overlay does not share this program's standard streams, which is the part of "detached"
    // that the fake launcher records.
    EXPECT_FALSE(fp.launcher.starts[0].inheritsStreams);
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(fp.console.outText(), "");
}

TEST(StartOverlay, AFailedStartIsPrintedAndConnectsNothing) {
    FakePlatform fp;
    fp.files.files["src/Contents/Overlay/Overlay.exe"] = "program";
    fp.launcher.failingPrograms["src/Contents/Overlay/Overlay.exe"] =
        "fork/exec src/Contents/Overlay/Overlay.exe: No such file or directory";
    int connects = 0;
    OverlayStarts starts;
    Start(fp.ports(), starts, [&] { ++connects; });
    // The connect callback depends on a successful start, because after a failure there is no
    // overlay to connect to.
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(fp.console.outText(),
              "Erro ao iniciar o processo: fork/exec src/Contents/Overlay/Overlay.exe: No such file or directory\n");
}

TEST(OverlayProgramPath, PrefersTheDataTreesCopyThenTheProgramFoldersTreeThenTheOneBesideTheExecutable) {
    // inTree puts a copy at the relative data path, executable is what the launcher says about the
    // running program, and expected is the path chosen from the two.
    struct Case {
        const char* what;
        bool inTree;
        Result<std::string> executable;
        std::string expected;
        std::string alsoPresent;  // besides the tree's copy
    };
    using Path = Result<std::string>;
    const std::string zipCopy = "C:\\Program Files\\Quorvane\\src\\Contents\\Overlay\\Overlay.exe";
    // For C:\Program Files\Quorvane\quorvane.exe the folder is kept and
    // src\Contents\Overlay\Overlay.exe is looked for beneath it, then Overlay.exe right beside the
    // program. The separators follow those of the executable's path. With the executable unknown,
    // the relative path is the answer even though no file is there.
    const std::vector<Case> cases = {
        {"copy in the data tree", true, Path::success("/usr/lib/quorvane/quorvane"), "src/Contents/Overlay/Overlay.exe",
         ""},
        {"installed", false, Path::success("/usr/lib/quorvane/quorvane"), "/usr/lib/quorvane/Overlay.exe", ""},
        {"Windows folder", false, Path::success("C:\\Quorvane\\quorvane.exe"), "C:\\Quorvane\\Overlay.exe", ""},
        {"read-only zip folder, per-user tree", false, Path::success("C:\\Program Files\\Quorvane\\quorvane.exe"),
         zipCopy, zipCopy},
        {"the data tree's copy first", true, Path::success("C:\\Program Files\\Quorvane\\quorvane.exe"),
         "src/Contents/Overlay/Overlay.exe", zipCopy},
        {"unknown executable", false, Path::failure("readlink: gone"), "src/Contents/Overlay/Overlay.exe", ""},
    };
    for (const auto& c : cases) {
        FakePlatform fp;
        if (c.inTree) fp.files.files["src/Contents/Overlay/Overlay.exe"] = "program";
        // An empty alsoPresent means no second copy; without the check the fake would gain a file
        // with an empty name.
        if (!c.alsoPresent.empty()) fp.files.files[c.alsoPresent] = "program";
        fp.launcher.executable = c.executable;
        EXPECT_EQ(overlayProgramPath(fp.ports()), c.expected) << c.what;
    }
}

struct TapCase {
    const char* what;
    bool flagBefore;
    std::vector<FakeProcess> processes;
    bool flagAfter;
    std::string_view caption;
    bool starts;
    std::vector<std::int32_t> stopped;
};

// The caption follows the taps; the action follows the real process state.
TEST(OverlayTap, CaptionFollowsTheTapsAndTheActionTheProcesses) {
    // Flag and processes may disagree. When the overlay ended by itself, the flag goes from true
    // to false and the caption says "start overlay", while the tap starts one because no process
    // is found. With one started from outside, the flag goes to true and the caption says "close
    // overlay", yet pid 77 is stopped.
    const TapCase cases[] = {
        {"agreeing: start", false, {named(1, "init")}, true, "close overlay", true, {}},
        {"agreeing: stop", true, {named(1, "init"), named(42, "Overlay.exe")}, false, "start overlay", false, {42}},
        {"overlay ended by itself", true, {named(1, "init")}, false, "start overlay", true, {}},
        {"overlay started from outside", false, {named(77, "overlay.exe")}, true, "close overlay", false, {77}},
        {"several overlays: only the first stops",
         true,
         {named(50, "Overlay.exe"), named(51, "Overlay.exe")},
         false,
         "start overlay",
         false,
         {50}},
        {"another program of the overlay's name is not stopped but passed over",
         false,
         {namedAt(30, "Overlay.exe", Result<std::string>::success("/home/ana/Overlay.exe"))},
         true,
         "close overlay",
         true,
         {}},
        {"nor one whose executable cannot be read",
         false,
         {namedAt(31, "Overlay.exe", Result<std::string>::failure("readlink: denied")), named(32, "Overlay.exe")},
         true,
         "close overlay",
         false,
         {32}},
    };
    for (const auto& c : cases) {
        FakePlatform fp;
        fp.processes.processes = c.processes;
        // Each case gets a new link, so no start from an earlier case is remembered and an overlay
        // is recognized by its name and file alone.
        OverlayLink link(fp.ports(), OverlayTimings{std::chrono::hours(1)});
        bool flag = c.flagBefore;
        // The flag is changed in place and the caption for its new value is returned; the process
        // table has no part in this step.
        EXPECT_EQ(flipOverlayFlag(flag), c.caption) << c.what;
        EXPECT_EQ(flag, c.flagAfter) << c.what;
        toggleOverlayProcess(fp.ports(), link);
        EXPECT_EQ(fp.launcher.starts.size(), c.starts ? 1u : 0u) << c.what;
        // The count rises with a start that succeeded and stays at 0 when the tap stops an
        // overlay.
        EXPECT_EQ(link.runningCount(), c.starts ? 1u : 0u) << c.what;
        EXPECT_EQ(fp.killer.terminatedPids, c.stopped) << c.what;
    }
}

TEST(OverlayTap, AFailedStartStillFlipsAndATapAfterItTriesAgain) {
    FakePlatform fp;
    // No copy is in the fake data tree, so the start goes to the program beside the fake's
    // executable, and that is the path that must fail.
    fp.launcher.failingPrograms["/opt/quorvane/Overlay.exe"] = "fork/exec: No such file or directory";
    OverlayLink link(fp.ports(), OverlayTimings{std::chrono::hours(1)});
    bool flag = false;
    EXPECT_EQ(flipOverlayFlag(flag), "close overlay");
    toggleOverlayProcess(fp.ports(), link);
    EXPECT_TRUE(flag);
    // Flag and link part ways here: the flag says the overlay is on, but the failed start left
    // nothing running in the link.
    EXPECT_EQ(link.runningCount(), 0u);

    EXPECT_EQ(flipOverlayFlag(flag), "start overlay");
    toggleOverlayProcess(fp.ports(), link);
    EXPECT_FALSE(flag);
    // The second tap turns the flag back to false and still tries a start, since the look-up again
    // finds no process.
    EXPECT_EQ(fp.launcher.starts.size(), 2u);
    EXPECT_EQ(fp.console.outText(),
              "Erro ao iniciar o processo: fork/exec: No such file or directory\n"
              "Erro ao iniciar o processo: fork/exec: No such file or directory\n");
}

TEST(OverlayTap, AFailedListingCountsAsNotFoundAndStarts) {
    FakePlatform fp;
    // An overlay is in the table, so a tap that ignored the listing's error would stop pid 42
    // instead of starting a new one.
    fp.processes.processes = {named(42, "Overlay.exe")};
    fp.processes.listError = "could not get Processes denied";
    OverlayLink link(fp.ports(), OverlayTimings{std::chrono::hours(1)});
    toggleOverlayProcess(fp.ports(), link);
    EXPECT_EQ(fp.launcher.starts.size(), 1u);
    EXPECT_TRUE(fp.killer.terminatedPids.empty());
}

// What one process of the table is to the toggle, the feed and the close hook, when
// this program remembers having started the overlay as process 60 at time 7.
struct StartedHereCase {
    // startTime is what the table shows now, while the remembered start is at time 7. A row with 9
    // therefore stands for an id that has passed to another process.
    const char* what;
    Result<std::string> name;
    Result<std::string> exePath;
    std::uint64_t startTime;
    bool remembered;
    bool isOverlay;
};

TEST(OverlayStartedHere, IsTheOverlayWhateverItsFileShowsAndNoOtherProcessIs) {
    using Text = Result<std::string>;
    const Text overlayName = Text::success("Overlay.exe");
    const Text ours = Text::success(testing::kFakeOverlayPath);
    const Text elsewhere = Text::success("/home/ana/Overlay.exe");
    const Text unreadable = Text::failure("readlink /proc/60/exe: Permission denied");
    // There are two ways to count as the overlay, and both need a readable name that matches
    // ignoring case. Either the process runs the overlay's file, whoever started it, or it is the
    // remembered process, 60 at time 7, whatever its file shows. So an unreadable file at time 7
    // counts if remembered, and the same row at time 9 does not.
    const StartedHereCase cases[] = {
        {"runs the overlay's file, started here", overlayName, ours, 7, true, true},
        {"runs the overlay's file, started from outside", overlayName, ours, 7, false, true},
        {"file unreadable, started here", overlayName, unreadable, 7, true, true},
        {"file unreadable, name in other letter case, started here", Text::success("OVERLAY.EXE"), unreadable, 7, true,
         true},
        {"file replaced since it started here", overlayName, elsewhere, 7, true, true},
        {"file unreadable, not started here", overlayName, unreadable, 7, false, false},
        {"another program of that name, not started here", overlayName, elsewhere, 7, false, false},
        {"file unreadable, its id given to another process since", overlayName, unreadable, 9, true, false},
        {"another program of that name under the id since", overlayName, elsewhere, 9, true, false},
        {"started here, but no longer of the overlay's name", Text::success("sleep"), unreadable, 7, true, false},
        {"started here, name unreadable", Text::failure("open /proc/60/comm: gone"), unreadable, 7, true, false},
    };
    for (const auto& c : cases) {
        // The "init" row carries the overlay's path but not its name, so it must be passed over in
        // every case. The table is filled before remember() because remember() is handed that
        // table.
        const auto arrange = [&c](FakePlatform& fp, OverlayStarts& starts) {
            fp.processes.processes = {named(1, "init"), FakeProcess{60, c.name, c.exePath, {}, {}, c.startTime}};
            if (c.remembered) starts.remember(fp.processes, ProcessIdentity{60, 7});
        };
        // One list serves three checks below: the pids a tap stops, the pids the hook ends and the
        // pids whose pipe the feed opens. All of them have to agree on what the overlay is.
        const std::vector<std::int32_t> expected = c.isOverlay ? std::vector<std::int32_t>{60}
                                                               : std::vector<std::int32_t>{};
        {
            FakePlatform fp;
            OverlayStarts starts;
            arrange(fp, starts);
            const OverlayLookup lookup = findOverlay(fp.processes, kOverlayProcessName, testing::kFakeOverlayPath,
                                                     starts);
            EXPECT_EQ(lookup.found, c.isOverlay) << c.what;
            EXPECT_EQ(lookup.pid, c.isOverlay ? 60 : kNoOverlayPid) << c.what;
        }
        {  // a tap stops it, or else starts an overlay
            FakePlatform fp;
            OverlayLink link(fp.ports(), OverlayTimings{std::chrono::hours(1)});
            // The start is put into the link's own record, because that is where the toggle looks
            // for it.
            arrange(fp, link.starts());
            toggleOverlayProcess(fp.ports(), link);
            EXPECT_EQ(fp.killer.terminatedPids, expected) << c.what;
            // A process that is not the overlay must not block a new one: the tap leaves it alone
            // and starts the program.
            EXPECT_EQ(fp.launcher.starts.size(), c.isOverlay ? 0u : 1u) << c.what;
        }
        {  // the close hook ends it, or else finds nothing to end
            FakePlatform fp;
            OverlayStarts starts;
            arrange(fp, starts);
            const auto stop = closeOverlaysOnExit(fp.ports(), true, starts);
            EXPECT_EQ(fp.killer.terminatedPids, expected) << c.what;
            EXPECT_EQ(stop.has_value(), !c.isOverlay) << c.what;
        }
        {  // the feed opens the pipe of that process only
            FakePlatform fp;
            OverlayStarts starts;
            arrange(fp, starts);
            // The feed runs on the test's own thread and has to return by itself, so its times are
            // cut to zero or one millisecond.
            OverlayConnection(fp.ports(), StopSignal{}, OverlayTimings{0ms, 1ms, 0ms, 0ms, 0ms}, starts);
            EXPECT_EQ(fp.pipe.serverPids, expected) << c.what;
        }
    }
}

// Through the toggle: the start is remembered as the launcher reports it, and only for
// as long as its id names that process.
TEST(OverlayStartedHere, TheTapsStartIsRememberedUntilItsIdNamesAnotherProcess) {
    FakePlatform fp;
    // The fake launcher will report this identity for the next start. The link has to remember
    // both parts, since the pid alone could later name another process.
    fp.launcher.startedIdentity = {60, 7};
    OverlayLink link(fp.ports(), OverlayTimings{std::chrono::hours(1)});
    toggleOverlayProcess(fp.ports(), link);
    ASSERT_EQ(fp.launcher.starts.size(), 1u);

    const auto unreadable = Result<std::string>::failure("readlink /proc/60/exe: No such file or directory");
    // The started process is put in the table by hand with the identity the launcher reported. Its
    // file cannot be read, so only the remembered start can make the second tap stop it.
    fp.processes.processes = {FakeProcess{60, Result<std::string>::success("Overlay.exe"), unreadable, {}, {}, 7}};
    toggleOverlayProcess(fp.ports(), link);
    EXPECT_EQ(fp.killer.terminatedPids, std::vector<std::int32_t>{60});

    // The overlay has ended and the system gave its id to a new process of that name.
    fp.processes.processes[0].startTime = 8;
    // The third tap sees pid 60 at time 8, which is not the remembered 60 at 7, and its file is
    // unreadable. It counts as no overlay, so a new one is started and reported as 61 at 9.
    fp.launcher.startedIdentity = {61, 9};
    toggleOverlayProcess(fp.ports(), link);
    EXPECT_EQ(fp.killer.terminatedPids, std::vector<std::int32_t>{60});
    EXPECT_EQ(fp.launcher.starts.size(), 2u);
    // Pid 61 is not in the table, and 60 at time 8 was not started here, so the hook finds nothing
    // to end and returns a Stop.
    EXPECT_TRUE(closeOverlaysOnExit(fp.ports(), true, link.starts())) << "the new process is not ours to end";
    EXPECT_EQ(fp.killer.terminatedPids, std::vector<std::int32_t>{60});
}

TEST(OverlayCloseHook, LeavesEverythingAloneWhenTheFlagIsClear) {
    FakePlatform fp;
    // An overlay is running, which leaves the clear flag as the one reason for the hook to do
    // nothing.
    fp.processes.processes = {named(42, "Overlay.exe")};
    closeOverlaysOnExit(fp.ports(), false, OverlayStarts{});
    EXPECT_TRUE(fp.killer.killedNames.empty());
    EXPECT_EQ(fp.console.outText(), "");
}

// printed also decides whether a Stop is expected: text means the hook failed and returns one, an
// empty string means it ended what it found.
struct HookCase {
    const char* what;
    std::vector<FakeProcess> processes;
    std::vector<std::int32_t> ended;
    std::string printed;
};

TEST(OverlayCloseHook, EndsEveryProcessOfTheOverlaysExecutableAndNothingElse) {
    // Unlike a tap, which stops the first overlay in the list, the hook ends each match, so 42 and
    // 43 both go. A process with the right name but another path is left running, and if it is the
    // only one the hook reports that none was found.
    const HookCase cases[] = {
        {"one overlay", {named(1, "init"), named(42, "Overlay.exe")}, {42}, ""},
        {"every one of them", {named(42, "Overlay.exe"), named(43, "overlay.exe")}, {42, 43}, ""},
        {"another program of that name is left alone",
         {namedAt(40, "Overlay.exe", Result<std::string>::success("/home/ana/Overlay.exe")), named(41, "Overlay.exe")},
         {41},
         ""},
        {"none of ours: status 1 after its line",
         {namedAt(40, "Overlay.exe", Result<std::string>::success("/home/ana/Overlay.exe"))},
         {},
         "Erro ao encerrar o programa: no process of /opt/quorvane/Overlay.exe found\n"},
    };
    for (const HookCase& c : cases) {
        FakePlatform fp;
        fp.processes.processes = c.processes;
        auto stop = closeOverlaysOnExit(fp.ports(), true, OverlayStarts{});
        EXPECT_EQ(stop.has_value(), !c.printed.empty()) << c.what;
        if (stop) {
            // Printed tells the caller that the message is already on the console, so it need not
            // be written a second time.
            EXPECT_EQ(stop->report, Stop::Report::Printed) << c.what;
        }
        EXPECT_EQ(fp.killer.terminatedPids, c.ended) << c.what;
        // Ending by name would also hit /home/ana/Overlay.exe, so the hook has to go by pid after
        // checking the path.
        EXPECT_TRUE(fp.killer.killedNames.empty()) << c.what;
        EXPECT_EQ(fp.console.outText(), c.printed) << c.what;
        EXPECT_EQ(fp.console.errText(), "") << c.what;
    }
}

TEST(OverlayCloseHook, AFailedTerminateOrListingAsksForStatusOneAfterItsLine) {
    FakePlatform fp;
    fp.processes.processes = {named(42, "Overlay.exe")};
    // The process is found and the stop itself fails, so the line carries the killer's error and
    // not the text for no process found.
    fp.killer.terminateFailure = TerminateFailure{TerminateStep::Terminate, "kill 42: Operation not permitted"};
    auto stop = closeOverlaysOnExit(fp.ports(), true, OverlayStarts{});
    ASSERT_TRUE(stop);
    EXPECT_EQ(fp.console.outText(), "Erro ao encerrar o programa: kill 42: Operation not permitted\n");

    // A second platform keeps the first one's console text and terminate failure out of this half
    // of the test.
    FakePlatform unlisted;
    unlisted.processes.listError = "could not get Processes denied";
    // A tap treats a failed listing as no overlay and starts one. The hook cannot tell whether an
    // overlay is left running, so it prints the listing's error and returns a Stop.
    EXPECT_TRUE(closeOverlaysOnExit(unlisted.ports(), true, OverlayStarts{}));
    EXPECT_EQ(unlisted.console.outText(), "Erro ao encerrar o programa: could not get Processes denied\n");
}

}  // namespace
}  // namespace quorvane
