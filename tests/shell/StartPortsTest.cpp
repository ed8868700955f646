// The OS pieces start-up uses to enter its data tree and claim it, on the real system.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <regex>
#include <vector>

#include "Platform/InstanceAddress.hpp"
#include "Platform/OsPlatform.hpp"
#include "Platform/PipeName.hpp"
#include "Platform/WorkingDirectory.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class StartPorts : public ::testing::Test {
protected:
    std::string path(const std::string& relative) const { return folder_.file(relative); }

    testing::TempFolder folder_;
    const fs::path& root_ = folder_.path();
    std::unique_ptr<OsPlatform> os_ = makeOsPlatform();
    FileSystem& files_ = os_->ports().files;
};

TEST_F(StartPorts, CreateFoldersMakesEveryMissingParentAndAcceptsAnExistingFolder) {
    const std::string nested = path("a/b/c");
    ASSERT_EQ(files_.createFolders(nested), std::nullopt);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(files_.createFolders(nested), std::nullopt);
}

TEST_F(StartPorts, CreateFoldersFailsWhereAFileIsInTheWay) {
    folder_.write("plain", "x");
    auto error = files_.createFolders(path("plain/below"));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("plain"), std::string::npos) << *error;
}

TEST_F(StartPorts, TheWorkingDirectoryChangesAndReadsBack) {
    auto before = currentWorkingDirectory();
    ASSERT_TRUE(before.ok()) << *before.error;
    ASSERT_EQ(changeWorkingDirectory(root_.string()), std::nullopt);
    auto inside = currentWorkingDirectory();
    ASSERT_EQ(changeWorkingDirectory(before.value), std::nullopt);
    ASSERT_TRUE(inside.ok()) << *inside.error;
    EXPECT_TRUE(fs::equivalent(inside.value, root_));
    EXPECT_TRUE(changeWorkingDirectory(path("missing")).has_value());
}

TEST_F(StartPorts, AnUnsetVariableIsNothing) {
    EXPECT_EQ(environmentVariable("QUORVANE_SURELY_NOT_SET_9f2c"), std::nullopt);
    auto path = environmentVariable("PATH");
    ASSERT_TRUE(path.has_value());
    EXPECT_FALSE(path->empty());
}

TEST_F(StartPorts, TheInstanceAddressIsNamedAfterTheKey) {
    auto address = instanceAddress("0123abcd");
    ASSERT_TRUE(address.ok()) << *address.error;
#ifdef _WIN32
    EXPECT_EQ(address.value.pipeName.rfind("quorvane-0123abcd-", 0), 0u) << address.value.pipeName;
    // The user's SID, which no two accounts share, not the account's name.
    EXPECT_TRUE(std::regex_match(address.value.pipeName, std::regex(R"(.*-S-1-5-\d+(-\d+)*$)")))
        << address.value.pipeName;
    EXPECT_EQ(fs::path(address.value.lockFile).filename().string(), "quorvane-0123abcd.lock");
    EXPECT_TRUE(fs::is_directory(fs::path(address.value.lockFile).parent_path())) << address.value.lockFile;
#else
    EXPECT_EQ(address.value.pipeName, "quorvane-0123abcd");
    // Beside the socket the server makes, in the pipe's private folder.
    auto socket = localPipeAddress(address.value.pipeName, PipeRole::Server);
    ASSERT_TRUE(socket.ok()) << *socket.error;
    EXPECT_EQ(address.value.lockFile, socket.value + ".lock");
#endif
}

TEST_F(StartPorts, TwoSpellingsOfOneFolderGiveOneCanonicalPath) {
    folder_.write("tree/src/marker", "x");
    const std::string tree = path("tree");
    auto canonical = canonicalPath(tree);
    ASSERT_TRUE(canonical.ok()) << *canonical.error;
    std::vector<std::string> spellings = {tree + "/", tree + "/src/..", path(".") + "/tree"};
#ifdef _WIN32
    std::string upper = tree;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    spellings.push_back(upper);
    std::string backslashed = tree;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    spellings.push_back(backslashed);
#else
    fs::create_directory_symlink(tree, root_ / "link");
    spellings.push_back(path("link"));
#endif
    for (const auto& spelling : spellings) {
        auto other = canonicalPath(spelling);
        ASSERT_TRUE(other.ok()) << spelling << ": " << *other.error;
        EXPECT_EQ(other.value, canonical.value) << spelling;
    }
    EXPECT_TRUE(fs::equivalent(canonical.value, tree));
    auto missing = canonicalPath(path("missing"));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error->find("missing"), std::string::npos) << *missing.error;
}

TEST_F(StartPorts, AFolderOfOursIsWritableAndAMissingOneIsNotAndTheProbeLeavesNothing) {
    EXPECT_TRUE(folderIsWritable(root_.string()));
    EXPECT_FALSE(folderIsWritable(path("missing")));
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST(XdgDataTree, TakesXdgDataHomeThenHomeAndOnlyAbsolutePaths) {
    using Vars = std::optional<std::string>;
    struct Case {
        Vars xdg, home;
        const char* tree;  // nullptr: no tree
    };
    const std::vector<Case> cases = {
        {"/data/ana", "/home/ana", "/data/ana/quorvane"},
        {"/data/ana/", "/home/ana", "/data/ana/quorvane"},
        {std::nullopt, "/home/ana", "/home/ana/.local/share/quorvane"},
        {"relative", "/home/ana", "/home/ana/.local/share/quorvane"},
        {"", "/home/ana/", "/home/ana/.local/share/quorvane"},
        {std::nullopt, "", nullptr},
        {"rel", "also-rel", nullptr},
        {std::nullopt, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        auto tree = xdgDataTree(c.xdg, c.home);
        const std::string what = c.xdg.value_or("(unset)") + " / " + c.home.value_or("(unset)");
        if (c.tree) {
            ASSERT_TRUE(tree.ok()) << what << ": " << *tree.error;
            EXPECT_EQ(tree.value, c.tree) << what;
        } else {
            ASSERT_FALSE(tree.ok()) << what;
            EXPECT_NE(tree.error->find("HOME"), std::string::npos) << *tree.error;
        }
    }
}

TEST(PerUserDataTree, IsAnAbsoluteFolderNamedAfterTheProgram) {
    auto tree = perUserDataTree();
    if (!tree.ok()) GTEST_SKIP() << "this environment names no folder for the user's data: " << *tree.error;
    EXPECT_TRUE(fs::path(tree.value).is_absolute()) << tree.value;
    const std::string name = fs::path(tree.value).filename().string();
    EXPECT_TRUE(name == "quorvane" || name == "Quorvane") << tree.value;
}

}  // namespace
}  // namespace quorvane
