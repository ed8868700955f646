/*
 * Checks baseName, which cuts a path down to its last part, and refuseImageName, which returns a
 * reason when a name must not be used and nothing when it may.
 */
#include <gtest/gtest.h>

#include "Platform/Windows/ImageName.hpp"

namespace quorvane::windows {
namespace {

TEST(ImageName, BaseNameTakesThePartAfterEitherSeparator) {
    EXPECT_EQ(baseName("C:\\Program Files\\Quorvane\\quorvane.exe"), "quorvane.exe");
    EXPECT_EQ(baseName("src/Contents/Overlay/Overlay.exe"), "Overlay.exe");
    EXPECT_EQ(baseName("Overlay.exe"), "Overlay.exe");
}

struct RefuseCase {
    const char* name;
    bool refused;
};

class RefuseImageName : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(RefuseImageName, KeepsTaskkillToOtherProgramsNamedExactly) {
    const RefuseCase& c = GetParam();
    EXPECT_EQ(refuseImageName(c.name, "Quorvane.exe").has_value(), c.refused) << c.name;
}

// Blank names and names with * or ? are refused, since a wildcard could match more than one
// program. The program's own name is refused in any letter case, but it is compared whole:
// Quorvane2.exe passes.
INSTANTIATE_TEST_SUITE_P(Table, RefuseImageName,
                         ::testing::Values(RefuseCase{"Overlay.exe", false}, RefuseCase{"chrome.exe", false},
                                           RefuseCase{"Quorvane2.exe", false}, RefuseCase{"", true},
                                           RefuseCase{"*", true}, RefuseCase{"note*.exe", true},
                                           RefuseCase{"a?.exe", true}, RefuseCase{"Quorvane.exe", true},
                                           RefuseCase{"QUORVANE.EXE", true}, RefuseCase{"quorvane.exe", true}));

}  // namespace
}  // namespace quorvane::windows
