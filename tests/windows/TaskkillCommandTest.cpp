#include <gtest/gtest.h>

#include "Platform/Windows/TaskkillCommand.hpp"

namespace quorvane::windows {
namespace {

TEST(TaskkillCommand, PathIsInTheSystemFolderWhateverItsEnding) {
    EXPECT_EQ(taskkillPath("C:\\WINDOWS\\system32"), "C:\\WINDOWS\\system32\\taskkill.exe");
    EXPECT_EQ(taskkillPath("C:\\WINDOWS\\system32\\"), "C:\\WINDOWS\\system32\\taskkill.exe");
    EXPECT_EQ(taskkillPath("D:\\Win\xc3\xa7\\System32"), "D:\\Win\xc3\xa7\\System32\\taskkill.exe");
}

TEST(TaskkillCommand, EveryIdGetsItsOwnPidOptionAfterForce) {
    EXPECT_EQ(taskkillArguments({4242}), (std::vector<std::string>{"/F", "/PID", "4242"}));
    EXPECT_EQ(taskkillArguments({12, 7, 300000}),
              (std::vector<std::string>{"/F", "/PID", "12", "/PID", "7", "/PID", "300000"}));
}

}  // namespace
}  // namespace quorvane::windows
