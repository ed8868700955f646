// The folders start-up cleans of leftover temp files.
#include <gtest/gtest.h>

#include "ReplacedFileFolders.hpp"

namespace quorvane {
namespace {

TEST(ReplacedFileFolders, EveryFolderWithReplacedFilesIsCleanedAtStart) {
    EXPECT_EQ(replacedFileFolders(), (std::vector<std::string>{"src/Configurations", "src/Translations", "logs"}));
}

}  // namespace
}  // namespace quorvane
