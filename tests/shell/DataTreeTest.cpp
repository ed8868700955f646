#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DataTree/DataTree.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::MemoryFileSystem;

// Puts every shipped file under `root` with content "<tag>:<file>".
void shipTree(MemoryFileSystem& files, const std::string& root, const std::string& tag) {
    for (std::string_view file : shippedDataFiles()) files.files[root + "/" + std::string(file)] = tag + ":" + std::string(file);
}

const StartFacts kFacts{"/home/ana/games", "/usr/lib/quorvane/quorvane", std::nullopt, "/home/ana"};

struct ChoiceCase {
    const char* what;
    std::vector<std::string> treesAt;  // folders holding a data tree
    StartFacts facts;
    DataTreeSource source;
    std::string root;
    std::string defaults;
};

TEST(ChooseDataTree, FollowsTheWorkingDirectoryThenTheExecutableThenTheInstalledLayout) {
    const StartFacts zip{"C:\\Users\\ana", "C:\\Quorvane\\quorvane.exe", std::nullopt, std::nullopt};
    const StartFacts xdg{"/", "/opt/q/lib/quorvane/quorvane", "/data/ana", "/home/ana"};
    const StartFacts restarted{"/home/ana/.local/share/quorvane", "/usr/lib/quorvane/quorvane", std::nullopt, "/home/ana"};
    const StartFacts relativeXdg{"/", "/usr/lib/quorvane/quorvane", "rel", "/home/ana"};
    const std::vector<ChoiceCase> cases = {
        {"clone", {"/home/ana/games", "/usr/share/quorvane"}, kFacts, DataTreeSource::WorkingDirectory, "/home/ana/games", ""},
        {"unzipped folder", {"C:\\Quorvane"}, zip, DataTreeSource::ExecutableFolder, "C:\\Quorvane", ""},
        {"installed", {"/usr/share/quorvane"}, kFacts, DataTreeSource::PerUser, "/home/ana/.local/share/quorvane",
         "/usr/share/quorvane"},
        {"installed, XDG_DATA_HOME", {"/opt/q/share/quorvane"}, xdg, DataTreeSource::PerUser, "/data/ana/quorvane",
         "/opt/q/share/quorvane"},
        {"relative XDG_DATA_HOME is ignored", {"/usr/share/quorvane"}, relativeXdg, DataTreeSource::PerUser,
         "/home/ana/.local/share/quorvane", "/usr/share/quorvane"},
        {"restarted inside the per-user tree", {"/home/ana/.local/share/quorvane", "/usr/share/quorvane"}, restarted,
         DataTreeSource::WorkingDirectory, "/home/ana/.local/share/quorvane", ""},
        {"no tree anywhere", {}, kFacts, DataTreeSource::WorkingDirectory, "/home/ana/games", ""},
    };
    for (const auto& c : cases) {
        MemoryFileSystem files;
        for (const auto& tree : c.treesAt) files.files[tree + "/" + std::string(kDataTreeMarker)] = "en";
        auto choice = chooseDataTree(c.facts, files);
        ASSERT_TRUE(choice.ok()) << c.what << ": " << *choice.error;
        EXPECT_EQ(choice.value.source, c.source) << c.what;
        EXPECT_EQ(choice.value.root, c.root) << c.what;
        EXPECT_EQ(choice.value.defaults, c.defaults) << c.what;
    }
}

TEST(ChooseDataTree, AnInstalledLayoutWithoutAnAbsoluteHomeIsAnError) {
    MemoryFileSystem files;
    files.files["/usr/share/quorvane/" + std::string(kDataTreeMarker)] = "en";
    auto choice = chooseDataTree({"/", "/usr/lib/quorvane/quorvane", std::nullopt, ""}, files);
    ASSERT_FALSE(choice.ok());
    EXPECT_NE(choice.error->find("HOME"), std::string::npos) << *choice.error;
}

TEST(ChooseDataTree, AFolderWhoseStatusFailsHoldsNoTree) {
    MemoryFileSystem files;
    files.files["/usr/share/quorvane/" + std::string(kDataTreeMarker)] = "en";
    files.unstatable["/home/ana/games/" + std::string(kDataTreeMarker)] = "stat: permission denied";
    auto choice = chooseDataTree(kFacts, files);
    ASSERT_TRUE(choice.ok());
    EXPECT_EQ(choice.value.source, DataTreeSource::PerUser);
}

const DataTreeChoice kPerUser{DataTreeSource::PerUser, "/home/ana/.local/share/quorvane", "/usr/share/quorvane"};

TEST(FillDataTree, AFirstStartCopiesEveryDefaultAndMakesTheLogFolder) {
    MemoryFileSystem files;
    shipTree(files, kPerUser.defaults, "default");
    ASSERT_EQ(fillDataTree(kPerUser, files), std::nullopt);
    for (std::string_view file : shippedDataFiles())
        EXPECT_EQ(files.files[kPerUser.root + "/" + std::string(file)], "default:" + std::string(file));
    const std::set<std::string> folders(files.folders.begin(), files.folders.end());
    EXPECT_TRUE(folders.count(kPerUser.root + "/logs"));
    EXPECT_TRUE(folders.count(kPerUser.root + "/src/Translations"));
}

// The packages, the zip and the end-to-end trees take their files from that list.
TEST(ShippedDataFiles, AreTheFilesThePackagingListNames) {
    std::ifstream list(QUORVANE_SOURCE_DIR "/packaging/data-files.txt");
    ASSERT_TRUE(list) << "packaging/data-files.txt is missing";
    std::vector<std::string> listed;
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line.front() != '#') listed.push_back(line);
    const auto shipped = shippedDataFiles();
    EXPECT_EQ(listed, std::vector<std::string>(shipped.begin(), shipped.end()));
}

TEST(FillDataTree, ALaterStartAddsOnlyWhatIsMissingAndKeepsTheUsersFiles) {
    MemoryFileSystem files;
    shipTree(files, kPerUser.defaults, "new");
    shipTree(files, kPerUser.root, "mine");
    files.files.erase(kPerUser.root + "/src/Translations/es.json");
    const int writesBefore = files.writes;
    ASSERT_EQ(fillDataTree(kPerUser, files), std::nullopt);
    EXPECT_EQ(files.writes - writesBefore, 1);
    EXPECT_EQ(files.files[kPerUser.root + "/src/Translations/es.json"], "new:src/Translations/es.json");
    EXPECT_EQ(files.files[kPerUser.root + "/" + std::string(kDataTreeMarker)], "mine:" + std::string(kDataTreeMarker));
    EXPECT_EQ(files.files[kPerUser.root + "/src/Configurations/whitelist.json"], "mine:src/Configurations/whitelist.json");
}

TEST(FillDataTree, StopsAtTheFirstFailureWithItsText) {
    struct Case {
        const char* what;
        void (*breakIt)(MemoryFileSystem&);
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"log folder", [](MemoryFileSystem& f) { f.unwritable[kPerUser.root + "/logs"] = "mkdir: read-only"; }, "mkdir: read-only"},
        {"missing default", [](MemoryFileSystem& f) { f.files.erase(kPerUser.defaults + "/assets/Dragon.png"); },
         "open /usr/share/quorvane/assets/Dragon.png: no such file or directory"},
        {"write", [](MemoryFileSystem& f) { f.unwritable[kPerUser.root + "/src/Translations/pt.json"] = "disk full"; }, "disk full"},
    };
    for (const auto& c : cases) {
        MemoryFileSystem files;
        shipTree(files, kPerUser.defaults, "default");
        c.breakIt(files);
        EXPECT_EQ(fillDataTree(kPerUser, files), std::optional<std::string>(c.expected)) << c.what;
    }
}

TEST(FillDataTree, LeavesATreeThatIsNotPerUserAlone) {
    MemoryFileSystem files;
    ASSERT_EQ(fillDataTree({DataTreeSource::WorkingDirectory, "/home/ana/games", ""}, files), std::nullopt);
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(files.folders.empty());
}

TEST(DataTreeKey, IsSixteenHexDigitsAndDiffersBetweenTrees) {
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
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/lib/quorvane/quorvane", "/usr/lib/quorvane"}, {"/quorvane", "/"}, {"C:\\Q\\quorvane.exe", "C:\\Q"},
        {"/usr/lib/", "/usr"}, {"quorvane", "."},
    };
    for (const auto& [path, parent] : cases) EXPECT_EQ(parentFolder(path), parent) << path;
}

}  // namespace
}  // namespace quorvane
