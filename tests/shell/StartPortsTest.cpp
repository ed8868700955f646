// The OS pieces start-up uses to enter its data tree and claim it, on the real system.
#include <gtest/gtest.h>

#include <regex>

#include <filesystem>

#include "Platform/InstanceAddress.hpp"
#include "Platform/OsPlatform.hpp"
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
    EXPECT_EQ(address.value.serverName.rfind("\\\\.\\pipe\\quorvane-0123abcd-", 0), 0u) << address.value.serverName;
    // The user's SID, which no two accounts share, not the account's name.
    EXPECT_TRUE(std::regex_match(address.value.serverName, std::regex(R"(.*-S-1-5-\d+(-\d+)*$)")))
        << address.value.serverName;
    EXPECT_EQ(fs::path(address.value.lockFile).filename().string(), "quorvane-0123abcd.lock");
    EXPECT_TRUE(fs::is_directory(fs::path(address.value.lockFile).parent_path())) << address.value.lockFile;
#else
    EXPECT_EQ(fs::path(address.value.serverName).filename().string(), "quorvane-0123abcd");
    EXPECT_EQ(address.value.lockFile, address.value.serverName + ".lock");
#endif
}

}  // namespace
}  // namespace quorvane
