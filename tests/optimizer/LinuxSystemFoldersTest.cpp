// The folders where a Linux desktop keeps its own helpers and daemons.
#include <gtest/gtest.h>

#include "Platform/SystemFolders.hpp"

namespace quorvane {
namespace {

// One row of the table below: a path and the answer inSystemFolder must give for it. The test
// streams the path into the failure message, so a failing row names itself.
struct FolderCase {
    const char* path;
    bool system;
};

class LinuxSystemFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(LinuxSystemFolders, OnlyTheDesktopsOwnFoldersAreSystemFolders) {
    EXPECT_EQ(inSystemFolder(GetParam().path), GetParam().system) << GetParam().path;
}

// The false rows mark the edges: /usr/libexec2 merely shares a prefix with /usr/libexec, and
// /opt/sbin has the right folder name under the wrong root.
INSTANTIATE_TEST_SUITE_P(Paths, LinuxSystemFolders,
                         ::testing::Values(FolderCase{"/usr/libexec/gvfsd", true},
                                           FolderCase{"/usr/lib/systemd/systemd-logind", true},
                                           FolderCase{"/usr/sbin/NetworkManager", true},
                                           FolderCase{"/sbin/agetty", true}, FolderCase{"/usr/libexec2/tool", false},
                                           FolderCase{"/opt/sbin/tool", false}, FolderCase{"/usr/bin/firefox", false},
                                           FolderCase{R"(C:\WINDOWS\app.exe)", false}, FolderCase{"", false}));

}  // namespace
}  // namespace quorvane
