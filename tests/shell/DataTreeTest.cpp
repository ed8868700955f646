/*
 * Runs the choice, filling and checking of the program's data tree against an in-memory file
 * system, so no real folder is written. `chooseDataTree` turns the facts of a start into a root
 * and, for a per-user tree, the folder of defaults; `fillDataTree` copies those defaults and
 * records them in a stamp; `prepareDataTree` does both and falls back to the defaults when the
 * user's tree cannot be made. The upgrade tests depend on order: ship the old defaults, fill, ship
 * the new ones, then fill again. The last tests cover the path length limit, the packaging lists
 * and the path helpers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Common/FileBackup.hpp"
#include "DataTree/DataTree.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::MemoryFileSystem;

// Puts every shipped file under `root` with content "<tag>:<file>".
void shipTree(MemoryFileSystem& files, const std::string& root, const std::string& tag) {
    // The content names both the version and the file, as in "old:assets/Dragon.png", so a check
    // can tell which defaults a copy came from. Shipping again under the same root overwrites the
    // earlier version.
    for (std::string_view file : shippedDataFiles())
        files.files[root + "/" + std::string(file)] = tag + ":" + std::string(file);
}

Result<std::string> known(std::string root) { return Result<std::string>::success(std::move(root)); }

const std::string kAnasTree = "/home/ana/.local/share/quorvane";
const std::string kAnasWindowsTree = "C:\\Users\\ana\\AppData\\Local\\Quorvane";

// The last three fields are the expected choice. `defaults` stays empty when the tree is used
// where it stands, since there is nothing to copy from.
struct ChoiceCase {
    const char* what;
    std::vector<std::string> treesAt;  // folders holding a data tree
    StartFacts facts;
    DataTreeSource source;
    std::string root;
    std::string defaults;
};

TEST(ChooseDataTree, TakesAWritableTreeHereOrBesideTheProgramElseTheUsersOwnMadeFromTheDefaults) {
    // The facts are, in order, the working folder, the program's path, whether each of those two
    // folders can be written, and the user's own data folder.
    const StartFacts installed{"/home/ana/games", "/usr/lib/quorvane/quorvane", true, false, known(kAnasTree)};
    const StartFacts portable{"C:\\Users\\ana", "C:\\Quorvane\\quorvane.exe", true, true, known(kAnasWindowsTree)};
    const StartFacts programFiles{"C:\\Program Files\\Quorvane", "C:\\Program Files\\Quorvane\\quorvane.exe", false,
                                  false, known(kAnasWindowsTree)};
    const StartFacts programFilesFromElsewhere{"C:\\Users\\ana", "C:\\Program Files\\Quorvane\\quorvane.exe", true,
                                               false, known(kAnasWindowsTree)};
    const StartFacts atTheDriveRoot{"D:\\", "D:\\quorvane.exe", false, false, known(kAnasWindowsTree)};
    // The program lies in lib/quorvane under /opt/q, so its defaults must be found in
    // share/quorvane under the same prefix, not under /usr.
    const StartFacts xdg{"/", "/opt/q/lib/quorvane/quorvane", false, false, known("/data/ana/quorvane")};
    // The working folder is the user's own tree and is writable, yet the source must be PerUser.
    // Taken as a plain working folder it would have no defaults, and an upgrade would no longer
    // reach it.
    const StartFacts restarted{kAnasTree, "/usr/lib/quorvane/quorvane", true, false, known(kAnasTree)};
    // The program's folder is writable here, but the tree lies below it in share\quorvane. That
    // marks an installed copy, so its files serve as defaults and the user's tree is still a
    // separate one.
    const StartFacts perUserInstall{"C:\\Users\\ana",
                                    "C:\\Users\\ana\\AppData\\Local\\Programs\\Quorvane\\quorvane.exe", true, true,
                                    known(kAnasWindowsTree)};
    // The tree in the working folder cannot be written, and the program's folder, build, holds
    // none. The read-only tree then becomes the source of the defaults.
    const StartFacts readOnlyClone{"/mnt/cd/quorvane", "/mnt/cd/quorvane/build/quorvane", false, false,
                                   known(kAnasTree)};
    const std::vector<ChoiceCase> cases = {
        {"clone",
         {"/home/ana/games", "/usr/share/quorvane"},
         installed,
         DataTreeSource::WorkingDirectory,
         "/home/ana/games",
         ""},
        {"portable folder", {"C:\\Quorvane"}, portable, DataTreeSource::ExecutableFolder, "C:\\Quorvane", ""},
        {"read-only folder, double-click",
         {"C:\\Program Files\\Quorvane"},
         programFiles,
         DataTreeSource::PerUser,
         kAnasWindowsTree,
         "C:\\Program Files\\Quorvane"},
        {"read-only folder, started from elsewhere",
         {"C:\\Program Files\\Quorvane"},
         programFilesFromElsewhere,
         DataTreeSource::PerUser,
         kAnasWindowsTree,
         "C:\\Program Files\\Quorvane"},
        {"read-only drive root", {"D:\\"}, atTheDriveRoot, DataTreeSource::PerUser, kAnasWindowsTree, "D:\\"},
        {"installed", {"/usr/share/quorvane"}, installed, DataTreeSource::PerUser, kAnasTree, "/usr/share/quorvane"},
        {"installed elsewhere",
         {"/opt/q/share/quorvane"},
         xdg,
         DataTreeSource::PerUser,
         "/data/ana/quorvane",
         "/opt/q/share/quorvane"},
        {"started inside the per-user tree",
         {kAnasTree, "/usr/share/quorvane"},
         restarted,
         DataTreeSource::PerUser,
         kAnasTree,
         "/usr/share/quorvane"},
        {"read-only tree here, none beside the program",
         {"/mnt/cd/quorvane"},
         readOnlyClone,
         DataTreeSource::PerUser,
         kAnasTree,
         "/mnt/cd/quorvane"},
        {"installed for one user, its folder writable",
         {"C:\\Users\\ana\\AppData\\Local\\Programs\\Quorvane\\share\\quorvane"},
         perUserInstall,
         DataTreeSource::PerUser,
         kAnasWindowsTree,
         "C:\\Users\\ana\\AppData\\Local\\Programs\\Quorvane\\share\\quorvane"},
        {"no tree anywhere", {}, installed, DataTreeSource::WorkingDirectory, "/home/ana/games", ""},
    };
    for (const auto& c : cases) {
        MemoryFileSystem files;
        for (const auto& tree : c.treesAt) {
            const char separator = tree.find('\\') != std::string::npos ? '\\' : '/';
            // A drive root already ends in its separator, so "D:\" takes the marker directly; a
            // second separator would make a different key in the map.
            const std::string marker = tree.back() == separator ? tree + std::string(kDataTreeMarker)
                                                                : tree + separator + std::string(kDataTreeMarker);
            // The marker alone makes a folder count as a data tree; no other file is put there.
            files.files[marker] = "en";
        }
        DataTreeChoice choice = chooseDataTree(c.facts, files);
        EXPECT_EQ(choice.source, c.source) << c.what;
        EXPECT_EQ(choice.root, c.root) << c.what;
        EXPECT_EQ(choice.defaults, c.defaults) << c.what;
    }
}

TEST(ChooseDataTree, WithoutAUsableFolderForTheUsersTreeRunsInTheDefaults) {
    // The three roots are a lookup that failed, a bare relative name, and a drive letter without a
    // separator, which Windows resolves against that drive's current folder. Each would put the
    // user's files in an unpredictable place, so the program must run in the defaults and give the
    // reason.
    const std::vector<std::pair<Result<std::string>, std::string>> cases = {
        {Result<std::string>::failure(
             "no folder for the user's data: neither XDG_DATA_HOME nor HOME is an absolute path"),
         "HOME"},
        {known("Quorvane"), "not an absolute path"},
        {known("C:Quorvane"), "not an absolute path"},
    };
    for (const auto& [root, why] : cases) {
        MemoryFileSystem files;
        files.files["/usr/share/quorvane/" + std::string(kDataTreeMarker)] = "en";
        DataTreeChoice choice = chooseDataTree({"/", "/usr/lib/quorvane/quorvane", false, false, root}, files);
        EXPECT_EQ(choice.source, DataTreeSource::Defaults) << why;
        EXPECT_EQ(choice.root, "/usr/share/quorvane") << why;
        EXPECT_NE(choice.problem.find(why), std::string::npos) << choice.problem;
    }
}

TEST(ChooseDataTree, AFolderWhoseStatusFailsHoldsNoTree) {
    MemoryFileSystem files;
    files.files["/usr/share/quorvane/" + std::string(kDataTreeMarker)] = "en";
    // The working folder is marked writable, so it would win if a failed status call were taken as
    // a sign that the marker exists. The choice must pass over it and go on to the installed
    // defaults.
    files.unstatable["/home/ana/games/" + std::string(kDataTreeMarker)] = "stat: permission denied";
    DataTreeChoice choice = chooseDataTree(
        {"/home/ana/games", "/usr/lib/quorvane/quorvane", true, false, known(kAnasTree)}, files);
    EXPECT_EQ(choice.source, DataTreeSource::PerUser);
}

// Shared by the filling tests and by `inTree` and `inDefaults`. It must stay below `kAnasTree`,
// because objects at namespace scope in one file are initialised in the order they are defined.
const DataTreeChoice kPerUser{DataTreeSource::PerUser, kAnasTree, "/usr/share/quorvane", {}};

std::string inTree(std::string_view file) { return kPerUser.root + "/" + std::string(file); }
std::string inDefaults(std::string_view file) { return kPerUser.defaults + "/" + std::string(file); }

TEST(FillDataTree, AFirstStartCopiesEveryDefaultMakesTheLogFolderAndStampsWhatItInstalled) {
    MemoryFileSystem files;
    shipTree(files, kPerUser.defaults, "default");
    TreeReport report = fillDataTree(kPerUser, files, "1.2.3");
    EXPECT_TRUE(report.usable);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_TRUE(report.notice.parts.empty());
    for (std::string_view file : shippedDataFiles())
        EXPECT_EQ(files.files[inTree(file)], "default:" + std::string(file));
    // A set is enough, because neither the order in which folders are made nor a repeated request
    // for one matters.
    const std::set<std::string> folders(files.folders.begin(), files.folders.end());
    EXPECT_TRUE(folders.count(kPerUser.root + "/logs"));
    EXPECT_TRUE(folders.count(kPerUser.root + "/src/Translations"));
    const std::string stamp = files.files[inTree(kInstalledStamp)];
    EXPECT_NE(stamp.find("\"1.2.3\""), std::string::npos) << stamp;
    EXPECT_NE(stamp.find("src/Translations/en.json"), std::string::npos) << stamp;
    // The stamp records what the program installed, so that a later version can tell an unedited
    // copy from an edited one. The user's files are not replaced on an upgrade and need no such
    // record.
    EXPECT_EQ(stamp.find("whitelist.json"), std::string::npos) << "the user's files are not stamped: " << stamp;
}

// A tree made by a first start, then the defaults replaced by a new version's.
MemoryFileSystem upgradedTree() {
    // The result is an upgrade not yet carried out: the user's tree and its stamp hold version "1"
    // with the "old" contents, while the defaults already hold "new". Callers change the tree
    // first and then fill it with a higher version.
    MemoryFileSystem files;
    shipTree(files, kPerUser.defaults, "old");
    fillDataTree(kPerUser, files, "1");
    shipTree(files, kPerUser.defaults, "new");
    return files;
}

TEST(FillDataTree, ANewVersionReplacesTheProgramsUneditedFilesAndNeverTheUsers) {
    MemoryFileSystem files = upgradedTree();
    // Three changes by the user: one program file edited, one program file deleted, and one of the
    // user's own files deleted. Only the first may hold back a new default.
    files.files[inTree("src/Translations/es.json")] = "edited by the user";
    files.files.erase(inTree("src/Translations/pt.json"));
    files.files.erase(inTree("src/Configurations/whitelist.json"));
    TreeReport report = fillDataTree(kPerUser, files, "2");
    EXPECT_TRUE(report.usable);
    struct Expected {
        const char* file;
        std::string content;
    };
    // en.json still matches its stamped content and is replaced. language.txt is just as unedited
    // but belongs to the user, so it keeps the "old" text even though a different default exists.
    const std::vector<Expected> expected = {
        {"src/Translations/en.json", "new:src/Translations/en.json"},
        {"src/Optmizer/SystemProcessList.txt", "new:src/Optmizer/SystemProcessList.txt"},
        {"assets/Dragon.png", "new:assets/Dragon.png"},
        {"src/Translations/pt.json", "new:src/Translations/pt.json"},  // deleted: comes back
        {"src/Translations/es.json", "edited by the user"},
        {"src/Translations/language.txt", "old:src/Translations/language.txt"},
        {"src/Configurations/whitelist.json", "new:src/Configurations/whitelist.json"},  // deleted: comes back
    };
    for (const auto& e : expected) EXPECT_EQ(files.files[inTree(e.file)], e.content) << e.file;
    EXPECT_NE(files.files[inTree(kInstalledStamp)].find("\"version\": \"2\""), std::string::npos)
        << files.files[inTree(kInstalledStamp)];
    // Exactly one part is expected: the edited es.json is announced, while language.txt is kept
    // without a word because keeping it is normal.
    ASSERT_EQ(report.notice.parts.size(), 1u);
    EXPECT_EQ(report.notice.parts[0].key, "notice data tree kept");
    EXPECT_EQ(report.notice.parts[0].detail, "src/Translations/es.json");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find(inTree("src/Translations/es.json")), std::string::npos) << report.problems[0];
}

TEST(FillDataTree, AnEditedFileIsAnnouncedOnceForEachNewDefaultItHoldsBack) {
    MemoryFileSystem files = upgradedTree();
    files.files[inTree("src/Translations/en.json")] = "mine";
    // The fill that first holds a default back announces it and must also remember that it did, or
    // the same notice would return at each start.
    EXPECT_EQ(fillDataTree(kPerUser, files, "2").notice.parts.size(), 1u);
    const int writes = files.writes;
    TreeReport again = fillDataTree(kPerUser, files, "2");
    EXPECT_TRUE(again.notice.parts.empty());
    EXPECT_TRUE(again.problems.empty());
    EXPECT_EQ(files.writes, writes) << "a start with nothing new writes nothing";
    // A new version whose files are all the same only updates the stamp's version.
    fillDataTree(kPerUser, files, "2.1");
    // One write is the stamp itself. Any more would mean that files with unchanged content were
    // copied again.
    EXPECT_EQ(files.writes, writes + 1);
    EXPECT_NE(files.files[inTree(kInstalledStamp)].find("\"version\": \"2.1\""), std::string::npos);
    shipTree(files, kPerUser.defaults, "newer");
    // The default held back is now "newer" instead of "new", so the notice is due once more,
    // although the user's file has not changed since.
    EXPECT_EQ(fillDataTree(kPerUser, files, "3").notice.parts.size(), 1u);
    EXPECT_EQ(files.files[inTree("src/Translations/en.json")], "mine");
    // The user gives the edit up: the file is the default again and followed from now on.
    files.files.erase(inTree("src/Translations/en.json"));
    // The deleted file comes back as "newer" and is stamped as installed. Version "4" then finds
    // it equal to its stamp and may replace it with "newest".
    fillDataTree(kPerUser, files, "3");
    shipTree(files, kPerUser.defaults, "newest");
    fillDataTree(kPerUser, files, "4");
    EXPECT_EQ(files.files[inTree("src/Translations/en.json")], "newest:src/Translations/en.json");
}

// Without a stamp (a tree an older version made, or a stamp that was spoiled) no file
// is known to hold an old default: a file that differs from the new one is the user's.
TEST(FillDataTree, WithoutAReadableStampADifferingFileIsKept) {
    // The cases are a stamp that is gone, one that is not JSON, and one that is valid JSON but
    // holds a list where it should hold names with hashes. They must lead to the same careful
    // result.
    for (const char* stamp : {"", "not json", "{\"files\":[]}"}) {
        MemoryFileSystem files = upgradedTree();
        if (*stamp) files.files[inTree(kInstalledStamp)] = stamp;
        else files.files.erase(inTree(kInstalledStamp));
        TreeReport report = fillDataTree(kPerUser, files, "2");
        // This file was not edited, but nothing proves it any longer. Keeping an outdated default
        // does less harm than overwriting the user's work.
        EXPECT_EQ(files.files[inTree("src/Translations/en.json")], "old:src/Translations/en.json") << stamp;
        EXPECT_EQ(report.notice.parts.size(), shippedDataFiles().size() - 2) << stamp;  // all but two user's files
        EXPECT_TRUE(report.usable);
    }
}

// A stamp lost or spoiled: a program file equal to a default of an earlier version is
// brought up to date, and only one that is no default at all counts as the user's edit.
TEST(FillDataTree, WithoutAReadableStampAnEarlierDefaultIsStillReplaced) {
    // Maps each file to the hashes of the contents earlier versions shipped. Seeding it with the
    // "old" contents lets an unedited copy be recognised without a stamp.
    EarlierDefaults earlier;
    for (std::string_view file : shippedDataFiles())
        earlier[std::string(file)].insert(contentHash("old:" + std::string(file)));
    for (const char* stamp : {"", "not json", "{\"files\":[]}"}) {
        MemoryFileSystem files = upgradedTree();
        if (*stamp) files.files[inTree(kInstalledStamp)] = stamp;
        else files.files.erase(inTree(kInstalledStamp));
        files.files[inTree("src/Translations/es.json")] = "edited by the user";
        TreeReport report = fillDataTree(kPerUser, files, "2", earlier);
        EXPECT_EQ(files.files[inTree("src/Translations/en.json")], "new:src/Translations/en.json") << stamp;
        EXPECT_EQ(files.files[inTree("assets/Dragon.png")], "new:assets/Dragon.png") << stamp;
        // The hash of this text is in no list, so the file counts as the user's edit and is the
        // one part of the notice.
        EXPECT_EQ(files.files[inTree("src/Translations/es.json")], "edited by the user") << stamp;
        ASSERT_EQ(report.notice.parts.size(), 1u) << stamp;
        EXPECT_EQ(report.notice.parts[0].detail, "src/Translations/es.json") << stamp;
        // And the upgrade after it still follows the defaults.
        shipTree(files, kPerUser.defaults, "newer");
        // The "new" contents are not among the earlier hashes, so only the stamp written by the
        // fill before can vouch for them. Success here shows that the spoiled stamp was replaced
        // by a good one.
        fillDataTree(kPerUser, files, "3", earlier);
        EXPECT_EQ(files.files[inTree("src/Translations/en.json")], "newer:src/Translations/en.json") << stamp;
    }
}

// The built-in list names every program file; its hashes are FNV-1a's, as the stamp's.
TEST(EarlierDefaults, HoldEveryProgramFileAndUseTheStampsHash) {
    const EarlierDefaults& earlier = earlierDefaults();
    for (std::string_view file : shippedDataFiles()) {
        if (isUsersFile(file)) continue;
        const auto known = earlier.find(file);
        ASSERT_NE(known, earlier.end()) << file;
        EXPECT_FALSE(known->second.empty()) << file;
    }
    // The expected values are written out because hashes outlive a build: they are stored in
    // users' stamps and in the built-in list. A changed function would make unedited files look
    // edited.
    EXPECT_EQ(contentHash(""), "cbf29ce484222325");
    EXPECT_EQ(contentHash("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(contentHash("foobar"), "85944171f73967e8");
}

TEST(FillDataTree, AFailureIsReportedAndTheRestStillDone) {
    // `breakIt` is a plain function pointer, so the lambdas may not capture; they reach the paths
    // through the constants and helpers at namespace scope.
    struct Case {
        const char* what;
        void (*breakIt)(MemoryFileSystem&);
        const char* expected;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"log folder", [](MemoryFileSystem& f) { f.unwritable[kAnasTree + "/logs"] = "mkdir: read-only"; },
         "mkdir: read-only", true},
        {"missing default", [](MemoryFileSystem& f) { f.files.erase(inDefaults("assets/Dragon.png")); },
         "open /usr/share/quorvane/assets/Dragon.png: no such file or directory", true},
        {"write", [](MemoryFileSystem& f) { f.unwritable[inTree("src/Translations/pt.json")] = "disk full"; },
         "disk full", true},
        {"stamp", [](MemoryFileSystem& f) { f.unwritable[inTree(kInstalledStamp)] = "disk full"; }, "disk full", true},
        {"language file", [](MemoryFileSystem& f) { f.unwritable[inTree(kDataTreeMarker)] = "read-only"; }, "read-only",
         false},
    };
    for (const auto& c : cases) {
        MemoryFileSystem files;
        shipTree(files, kPerUser.defaults, "default");
        // The breakage has to follow the shipping, since the missing default is made by erasing a
        // file that was shipped.
        c.breakIt(files);
        TreeReport report = fillDataTree(kPerUser, files, "1");
        ASSERT_EQ(report.problems.size(), 1u) << c.what;
        EXPECT_EQ(report.problems[0], "Failed to prepare " + kAnasTree + ": " + c.expected) << c.what;
        ASSERT_EQ(report.notice.parts.size(), 1u) << c.what;
        EXPECT_EQ(report.notice.parts[0].key, "notice data tree write") << c.what;
        EXPECT_EQ(report.usable, c.usable) << c.what;
        EXPECT_EQ(files.files[inTree("src/Translations/en.json")], "default:src/Translations/en.json") << c.what;
    }
}

TEST(FillDataTree, LeavesATreeThatIsNotPerUserAlone) {
    for (auto source : {DataTreeSource::WorkingDirectory, DataTreeSource::ExecutableFolder, DataTreeSource::Defaults}) {
        MemoryFileSystem files;
        shipTree(files, kPerUser.defaults, "default");
        const auto before = files.files;
        // The root and defaults are the same as for a per-user tree, so the source alone must stop
        // the fill. The empty folder list shows that not even the log folder was made.
        TreeReport report = fillDataTree({source, kAnasTree, kPerUser.defaults, {}}, files, "1");
        EXPECT_TRUE(report.problems.empty());
        EXPECT_EQ(files.files, before);
        EXPECT_TRUE(files.folders.empty());
    }
}

// Neither folder can be written, so the choice falls on the user's tree, with /usr/share/quorvane
// as its defaults.
const StartFacts kInstalledStart{"/", "/usr/lib/quorvane/quorvane", false, false, known(kAnasTree)};

TEST(PrepareDataTree, APerUserTreeThatCannotBeMadeLeavesTheProgramInTheDefaultsSayingSo) {
    struct Case {
        const char* what;
        StartFacts facts;
        void (*breakIt)(MemoryFileSystem&);
        std::string said;     // in the line on standard error
        std::string noticed;  // the notice's detail
    };
    const std::vector<Case> cases = {
        {"read-only home", kInstalledStart,
         [](MemoryFileSystem& f) {
             // Refusing each shipped file also refuses the marker, which makes the tree unusable.
             // The choice was PerUser at first and must change to the defaults after the fill has
             // failed; with no home it is the defaults from the start.
             for (std::string_view file : shippedDataFiles()) f.unwritable[inTree(file)] = "read-only file system";
         },
         "the tree in " + kAnasTree + " could not be made", kAnasTree},
        {"no home",
         {"/", "/usr/lib/quorvane/quorvane", false, false, Result<std::string>::failure("no HOME")},
         [](MemoryFileSystem&) {},
         "no HOME",
         "no HOME"},
    };
    for (const auto& c : cases) {
        testing::FakePlatform fake;
        shipTree(fake.files, kPerUser.defaults, "default");
        c.breakIt(fake.files);
        PreparedTree prepared = prepareDataTree(c.facts, fake.ports(), "1");
        EXPECT_EQ(prepared.choice.source, DataTreeSource::Defaults) << c.what;
        EXPECT_EQ(prepared.choice.root, kPerUser.defaults) << c.what;
        ASSERT_EQ(prepared.notice.parts.size(), 1u) << c.what;
        EXPECT_EQ(prepared.notice.parts[0].key, "notice data tree read-only") << c.what;
        EXPECT_EQ(prepared.notice.parts[0].detail, c.noticed) << c.what;
        const std::string err = fake.console.errText();
        // The newline right after the reason checks that nothing follows it on that line.
        EXPECT_NE(err.find("Quorvane runs in /usr/share/quorvane and saves nothing: " + c.said + "\n"),
                  std::string::npos)
            << c.what << ": " << err;
    }
}

TEST(PrepareDataTree, AnUpgradeSaysWhatItKeptOnStandardErrorAndInTheNotice) {
    testing::FakePlatform fake;
    shipTree(fake.files, kPerUser.defaults, "old");
    EXPECT_TRUE(prepareDataTree(kInstalledStart, fake.ports(), "1").notice.parts.empty());
    // The error text gathers over both starts. It has to be empty here for the exact comparison at
    // the end to cover the upgrade alone.
    EXPECT_EQ(fake.console.errText(), "");
    fake.files.files[inTree("src/Translations/en.json")] = "mine";
    shipTree(fake.files, kPerUser.defaults, "new");
    PreparedTree prepared = prepareDataTree(kInstalledStart, fake.ports(), "2");
    EXPECT_EQ(prepared.choice.source, DataTreeSource::PerUser);
    ASSERT_EQ(prepared.notice.parts.size(), 1u);
    EXPECT_EQ(prepared.notice.parts[0].key, "notice data tree kept");
    EXPECT_EQ(fake.console.errText(), "Kept " + inTree("src/Translations/en.json") +
                                          ": it was edited, so the installed version in " +
                                          inDefaults("src/Translations/en.json") + " was not copied over it\n");
}

TEST(DataPathBudget, CountsTheLongestFileATreeHoldsAndTheTempFileBesideIt) {
    const std::size_t longest = longestDataPathLength();
    // Replacing a file puts a temporary file beside it, and that name can be longer than the
    // file's own. The budget must cover it, as well as the suffix of a backup, or a save could
    // fail in a tree that was accepted.
    EXPECT_GE(longest, std::string_view("src/Configurations/").size() + kLongestReplaceTempName);
    for (std::string_view file : shippedDataFiles()) EXPECT_GE(longest, file.size() + kLongestBackupSuffix) << file;
}

TEST(DataPathBudget, RefusesARootWhoseLongestDataPathWouldPassTheLimit) {
    // If the longest data path had 60 characters, the root could have 259 - 1 - 60 = 198, and 198
    // + 1 + 60 is exactly 259.
    const std::size_t room = 259 - 1 - longestDataPathLength();  // for the root, before its separator
    // The prefix takes three characters of the length asked for. A length below 3 would wrap
    // around, as the type is unsigned.
    const auto rootOf = [](std::size_t length) { return "C:\\" + std::string(length - 3, 'q'); };
    struct Case {
        const char* what;
        std::string root;
        std::optional<std::size_t> limit;
        bool refused;
    };
    // Lengths count UTF-16 units, not bytes. The accented letter is two bytes but one unit, so
    // `room - 1` plus 1 still fits; the character outside the BMP is four bytes and two units,
    // which gives `room + 1` and is refused.
    const Case cases[] = {
        {"a short root", "C:\\Users\\ana\\AppData\\Local\\Quorvane", 259, false},
        {"the longest root that fits", rootOf(room), 259, false},
        {"one character more", rootOf(room + 1), 259, true},
        {"a separator at the end is not counted", rootOf(room) + "\\", 259, false},
        {"an accented letter is one character", rootOf(room - 1) + "\xC3\xA9", 259, false},
        {"a character outside the BMP is two", rootOf(room - 1) + "\xF0\x9F\x8E\xAE", 259, true},
        {"a root the working folder check lets through", rootOf(258), 259, true},
        {"long paths enabled", rootOf(1000), std::nullopt, false},
    };
    for (const auto& c : cases) {
        const Error refused = refuseTooDeepRoot(c.root, c.limit);
        EXPECT_EQ(refused.has_value(), c.refused) << c.what;
        // An empty result means the root was accepted, so there is no message to look into.
        if (!refused) continue;
        EXPECT_NE(refused->find(c.root), std::string::npos) << *refused;
        EXPECT_NE(refused->find("at most 259"), std::string::npos) << *refused;
        EXPECT_NE(refused->find("move Quorvane's folder to a shorter path"), std::string::npos) << *refused;
    }
}

TEST(PrepareDataTree, ATreeTooDeepIsRefusedBeforeAnythingIsWritten) {
    // The root has 6 + 200 + 22 = 228 characters. With a separator and the 34 of
    // src/Optmizer/SystemProcessList.txt that makes 263, past the limit of 259 even before a
    // suffix is added.
    const std::string deep = "/home/" + std::string(200, 'j') + "/.local/share/quorvane";
    const StartFacts facts{"/", "/usr/lib/quorvane/quorvane", false, false, known(deep)};
    testing::FakePlatform fake;
    shipTree(fake.files, kPerUser.defaults, "default");
    const auto before = fake.files.files;
    PreparedTree prepared = prepareDataTree(facts, fake.ports(), "1", 259);
    ASSERT_TRUE(prepared.refused.has_value());
    EXPECT_NE(prepared.refused->find(deep), std::string::npos) << *prepared.refused;
    EXPECT_EQ(fake.files.files, before);
    EXPECT_TRUE(fake.files.folders.empty());

    // The same facts without a limit must pass, which shows that the length alone caused the
    // refusal.
    EXPECT_FALSE(prepareDataTree(facts, fake.ports(), "1", std::nullopt).refused);
}

// The packages, the zip and the end-to-end trees take their files from that list.
std::vector<std::string> listedIn(const char* relative) {
    std::ifstream list(std::string(QUORVANE_SOURCE_DIR "/") + relative);
    // A missing list does not end the test here. The function returns an empty vector, and the
    // caller's comparison fails as well.
    EXPECT_TRUE(list) << relative << " is missing";
    std::vector<std::string> listed;
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line.front() != '#') listed.push_back(line);
    return listed;
}

TEST(ShippedDataFiles, AreTheFilesThePackagingListsName) {
    const auto shipped = shippedDataFiles();
    // Vectors are compared element by element, so the list must name the files in the same order
    // as the code, not just the same set.
    EXPECT_EQ(listedIn("packaging/data-files.txt"), std::vector<std::string>(shipped.begin(), shipped.end()));
    const auto users = usersDataFiles();
    EXPECT_EQ(listedIn("packaging/user-files.txt"), std::vector<std::string>(users.begin(), users.end()));
}

TEST(UsersFiles, AreTheChoicesAndTheLogsNotThePrograms) {
    // The log rule must match the folder with its separator: "logsX/a" begins with the same
    // letters but is not in logs.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"src/Translations/language.txt", true},
        {"src/Configurations/whitelist.json", true},
        {"src/Configurations/games.json", true},
        {"src/Configurations/settings.json", true},
        {"logs/closedProcess.txt", true},
        {"src/Translations/en.json", false},
        {"src/Optmizer/SystemProcessList.txt", false},
        {"assets/Dragon.png", false},
        {"logsX/a", false},
    };
    for (const auto& [file, users] : cases) EXPECT_EQ(isUsersFile(file), users) << file;
}

TEST(DataTreeKey, IsSixteenHexDigitsAndDiffersBetweenTrees) {
    // The two paths differ in their last character only, so a key that ignored the end of a path
    // would fail here.
    const std::string a = dataTreeKey("/tmp/quorvane-e2e.aaaaaa");
    const std::string b = dataTreeKey("/tmp/quorvane-e2e.aaaaab");
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_NE(a, b);
    EXPECT_EQ(a, dataTreeKey("/tmp/quorvane-e2e.aaaaaa"));
    // FNV-1a of the empty text: the key must not change between builds.
    EXPECT_EQ(dataTreeKey(""), "cbf29ce484222325");
}

TEST(ParentFolder, TakesTheLastComponentOffWithEitherSeparator) {
    // A root is its own parent, and a bare name lies in ".". "C:\" keeps its separator, because
    // "C:" alone means the current folder of that drive.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/lib/quorvane/quorvane", "/usr/lib/quorvane"},
        {"/quorvane", "/"},
        {"C:\\Q\\quorvane.exe", "C:\\Q"},
        {"/usr/lib/", "/usr"},
        {"quorvane", "."},
        {"C:\\quorvane.exe", "C:\\"},
        {"C:\\", "C:\\"},
        {"\\\\srv\\share\\q.exe", "\\\\srv\\share"},
    };
    for (const auto& [path, parent] : cases) EXPECT_EQ(parentFolder(path), parent) << path;
}

TEST(IsAbsolutePath, KnowsRootsDrivesAndSharesFromRelativeSpellings) {
    // "C:Users" depends on the current folder of drive C and "\Users" on the current drive, so
    // neither is absolute. "1:\x" fails because a drive must be a letter.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/home/ana", true}, {"C:\\Users", true}, {"c:/Users", true}, {"\\\\srv\\share", true},
        {"C:", false},       {"C:Users", false},  {"Users", false},   {"\\Users", false},
        {"", false},         {"1:\\x", false},
    };
    for (const auto& [path, absolute] : cases) EXPECT_EQ(isAbsolutePath(path), absolute) << path;
}

}  // namespace
}  // namespace quorvane
