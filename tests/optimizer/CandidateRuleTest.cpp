// The candidate rule and the candidate list.
#include <gtest/gtest.h>

#include "Optmizer/Optimizer.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"
#include "Optmizer/Whitelist/Whitelist.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::FakeProcess;

// Pins down which processes may be offered for closing, from the single checks up to the finished
// list. The path and name checks run on tables of cases; isCandidate then joins path, user and
// name, and Whitelist_function applies the rule to a set of fake processes and orders the names by
// CPU use. The name, candidate and list tests share RuleFixture, whose SetUp stores the system
// process list before each test, so a test that needs an unreadable list sets that in its own
// body. The console text is checked too, because it shows whether reading the list failed.
struct PathCase {
    const char* path;
    bool closable;
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, RejectsOnlyTheExactSystemTextsAndFolders) {
    EXPECT_EQ(PathNotFromWindowsDir(GetParam().path), GetParam().closable) << GetParam().path;
}

// The match goes by spelling: "Windows" and "windows" under C: are both refused, and "WindowsApps"
// is refused although it is a different folder. Paths without those texts pass, which is why
// /opt/sbin/tool counts as closable here.
INSTANTIATE_TEST_SUITE_P(Paths, PathTest,
                         ::testing::Values(PathCase{R"(C:\Windows\app.exe)", false},
                                           PathCase{R"(C:\windows\app.exe)", false},
                                           PathCase{R"(C:\Program Files\WindowsApps\game.exe)", false},
                                           PathCase{R"(C:\Tools\system32\app.exe)", false},
                                           PathCase{R"(D:\Tools\System32\app.exe)", true},
                                           PathCase{"/opt/sbin/tool", true}, PathCase{"/usr/bin/firefox", true}));

// The rule with system folders of a test's own: a path in one is never closable, and
// only the exact texts hold outside them.
bool inTestSystemFolder(std::string_view exePath) { return exePath.starts_with("/system-folder/"); }

class TestFolderPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(TestFolderPathTest, APathInASystemFolderIsNeverClosable) {
    EXPECT_EQ(PathNotFromWindowsDir(GetParam().path, &inTestSystemFolder), GetParam().closable) << GetParam().path;
}

// The folder test looks at the start of the path, so /opt/system-folder/tool passes.
// C:\WINDOWS\app.exe passes too: all capitals is none of the exact texts, and the folder function
// passed in does not claim it.
INSTANTIATE_TEST_SUITE_P(TestFolders, TestFolderPathTest,
                         ::testing::Values(PathCase{"/system-folder/daemon", false},
                                           PathCase{R"(C:\WINDOWS\app.exe)", true},
                                           PathCase{"/opt/system-folder/tool", true},
                                           PathCase{"/usr/bin/firefox", true}));

// A platform whose system process list holds `list`.
struct RuleFixture : ::testing::Test {
    FakePlatform fp;
    // The order of the lines matters to the tests below, which look for runs of bytes that cross a
    // line break.
    void SetUp() override { fp.files.files[kSystemProcessListPath] = "System\nxsvc.exe\nexplorer.exe\n"; }
};

using NameTest = RuleFixture;

TEST_F(NameTest, AnyRunOfTheListsBytesCountsAsListed) {
    // The list is searched as one text, not line by line: "svc.exe" is found inside "xsvc.exe",
    // "\nexplorer" spans two lines, and the empty name is found in whatever text there is.
    for (const char* listed : {"xsvc.exe", "svc.exe", "c.exe", "System", "", "\nexplorer"})
        EXPECT_FALSE(IsNotImportantName(fp.ports(), listed, NameCase::Exact)) << listed;
    // "xsvc.exe\nSystemd" fails although its first line is listed, because the bytes after that
    // line break are "explorer.exe". The others miss by letter case or are absent.
    for (const char* free : {"game.exe", "system", "Explorer.exe", "xsvc.exe\nSystemd"})
        EXPECT_TRUE(IsNotImportantName(fp.ports(), free, NameCase::Exact)) << free;
    EXPECT_EQ(fp.console.outText(), "");
}

// One name against the system process list and the whitelist, as Linux (exact) and as
// Windows (letter case ignored) compare image names.
struct NameCaseCase {
    // "listed" means found in the system process list, "kept" means held back by the whitelist;
    // both are the negation of what the tested functions return.
    const char* name;
    bool listedExact, listedIgnoringCase;
    bool keptExact, keptIgnoringCase;
};

class NameCases : public RuleFixture, public ::testing::WithParamInterface<NameCaseCase> {};

TEST_P(NameCases, ListAndWhitelistIgnoreCaseOnlyWhereImageNamesDo) {
    const auto& c = GetParam();
    // An entry protects a name when its value is "true"; "other.exe" is present with "false" and
    // so protects nothing. The accented name is split into two literals because a hex escape takes
    // in following hex digits, and the D of "DIT" is one.
    const JsonObject whitelist{{"game.exe", "true"},
                               {"Tool.exe", "true"},
                               {"other.exe", "false"},
                               {"\xC3\x89"
                                "DIT.exe",
                                "true"}};
    EXPECT_EQ(!IsNotImportantName(fp.ports(), c.name, NameCase::Exact), c.listedExact) << c.name;
    EXPECT_EQ(!IsNotImportantName(fp.ports(), c.name, NameCase::IgnoreCase), c.listedIgnoringCase) << c.name;
    EXPECT_EQ(!NotInWhitelist(c.name, whitelist, NameCase::Exact), c.keptExact) << c.name;
    EXPECT_EQ(!NotInWhitelist(c.name, whitelist, NameCase::IgnoreCase), c.keptIgnoringCase) << c.name;
}

// "Other.exe" stays unprotected even when case is ignored, as the entry it then matches says
// "false". The accented row shows that ignoring case reaches beyond ASCII letters.
INSTANTIATE_TEST_SUITE_P(Cases, NameCases,
                         ::testing::Values(NameCaseCase{"game.exe", false, false, true, true},
                                           NameCaseCase{"Game.exe", false, false, false, true},
                                           NameCaseCase{"GAME.EXE", false, false, false, true},
                                           NameCaseCase{"tool.exe", false, false, false, true},
                                           NameCaseCase{"Other.exe", false, false, false, false},
                                           NameCaseCase{"\xC3\xA9"
                                                        "dit.exe",
                                                        false, false, false, true},
                                           NameCaseCase{"explorer.exe", true, true, false, false},
                                           NameCaseCase{"Explorer.EXE", false, true, false, false},
                                           NameCaseCase{"XSVC.exe", false, true, false, false},
                                           NameCaseCase{"system", false, true, false, false}));

// A failed read counts as "listed", so the name is held to be important and the process is not
// offered. The printed line is a fixed prefix followed by the error text as it was given.
TEST_F(NameTest, UnreadableListPrintsItsLineAndListsEverything) {
    fp.files.unreadable[kSystemProcessListPath] = "open src/Optmizer/SystemProcessList.txt: permission denied";
    EXPECT_FALSE(IsNotImportantName(fp.ports(), "game.exe"));
    EXPECT_EQ(fp.console.outText(),
              "Erro ao ler o arquivo: open src/Optmizer/SystemProcessList.txt: permission denied\n");
}

// The id and the CPU figure are fixed at 1 and 1.0, since the cases built with this vary just the
// name, path and user.
ProcessInfo info(std::string name, std::string path, std::string user) {
    return {1, std::move(name), std::move(path), 1.0, std::move(user)};
}

using CandidateTest = RuleFixture;

TEST_F(CandidateTest, EmptyPathOrUserNeverReadsTheList) {
    // With the list unreadable, a read would leave a line on the console. Its silence therefore
    // proves that the path and user are tested before the name.
    fp.files.unreadable[kSystemProcessListPath] = "unreadable";
    EXPECT_FALSE(isCandidate(fp.ports(), info("game.exe", "", "host\\me")));
    EXPECT_FALSE(isCandidate(fp.ports(), info("game.exe", "/opt/game", "")));
    EXPECT_FALSE(isCandidate(fp.ports(), info("game.exe", R"(C:\Windows\game.exe)", "host\\me")));
    EXPECT_EQ(fp.console.outText(), "") << "the list was read for a process that failed an earlier test";
}

TEST_F(CandidateTest, AllFourTestsMustPass) {
    EXPECT_TRUE(isCandidate(fp.ports(), info("game.exe", R"(D:\Games\game.exe)", "host\\me")));
    // A lone backslash is a user text that is not empty, so it passes the user test.
    EXPECT_TRUE(isCandidate(fp.ports(), info("game", "/opt/game", "\\")));
    // Path and user are fine here; "svc.exe" fails because it is part of the listed "xsvc.exe".
    EXPECT_FALSE(isCandidate(fp.ports(), info("svc.exe", R"(D:\Games\svc.exe)", "host\\me")));
}

FakeProcess running(std::int32_t pid, std::string name, std::string path, double cpu) {
    return {pid, Result<std::string>::success(std::move(name)), Result<std::string>::success(std::move(path)),
            Result<double>::success(cpu), Result<std::string>::success("host\\me")};
}

using CandidateListTest = RuleFixture;

TEST_F(CandidateListTest, NamesTheCandidatesBusiestFirst) {
    // One process fails for each reason: "svc.exe" by its name, "idle" by its 0.1 of CPU and
    // "shell" by its folder. The two left differ in letter case alone and stay separate entries,
    // 5.0 before 2.0.
    fp.processes.processes = {running(1, "A.exe", R"(D:\a\A.exe)", 2.0), running(2, "svc.exe", R"(D:\s.exe)", 9.0),
                              running(3, "a.exe", R"(D:\a\a.exe)", 5.0), running(4, "idle", "/opt/idle", 0.1),
                              running(5, "shell", R"(C:\Windows\shell.exe)", 7.0)};
    EXPECT_EQ(Whitelist_function(fp.ports()).value, (std::vector<std::string>{"a.exe", "A.exe"}));
}

TEST_F(CandidateListTest, UnreadableListOffersNothingAndPrintsOncePerTestedProcess) {
    fp.files.unreadable[kSystemProcessListPath] = "gone";
    // Process 3 has an empty path and is turned away before the list is read, hence two printed
    // lines for three processes.
    fp.processes.processes = {running(1, "a", "/opt/a", 2.0), running(2, "b", "/opt/b", 3.0), running(3, "c", "", 4.0)};
    auto names = Whitelist_function(fp.ports());
    EXPECT_TRUE(names.ok());
    EXPECT_TRUE(names.value.empty());
    EXPECT_EQ(fp.console.outText(), "Erro ao ler o arquivo: gone\nErro ao ler o arquivo: gone\n");
}

}  // namespace
}  // namespace quorvane
