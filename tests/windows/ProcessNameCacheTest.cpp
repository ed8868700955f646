#include <gtest/gtest.h>

#include "Platform/Windows/ProcessNameCache.hpp"

namespace quorvane::windows {
namespace {

// A process table that changes between snapshots and counts them.
struct ChangingTable {
    explicit ChangingTable(std::vector<ProcessEntry> entries) : current(std::move(entries)) {}

    std::vector<ProcessEntry> current;
    Error failure;
    int snapshots = 0;

    ProcessSnapshot snapshot() {
        return [this] {
            ++snapshots;
            if (failure) return Result<std::vector<ProcessEntry>>::failure(*failure);
            return Result<std::vector<ProcessEntry>>::success(current);
        };
    }
};

TEST(ProcessNameCache, ASurveyOfEveryListedProcessTakesOneSnapshot) {
    ChangingTable table({{300, "game.exe"}, {4, "System"}, {120, "explorer.exe"}});
    ProcessNameCache cache(table.snapshot());
    auto listed = cache.refresh();
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value.size(), 3u);
    EXPECT_EQ(listed.value.front().pid, 4);
    EXPECT_EQ(listed.value.back().pid, 300);
    for (const ProcessEntry& entry : listed.value) EXPECT_EQ(cache.nameOf(entry.pid).value, entry.name);
    EXPECT_EQ(table.snapshots, 1);
}

TEST(ProcessNameCache, AProcessTheKeptTableLacksIsLookedForInAFreshOne) {
    ChangingTable table({{4, "System"}});
    ProcessNameCache cache(table.snapshot());
    ASSERT_TRUE(cache.refresh().ok());
    table.current.push_back({900, "Overlay.exe"});
    EXPECT_EQ(cache.nameOf(900).value, "Overlay.exe");
    EXPECT_EQ(table.snapshots, 2);
    // The fresh table is kept for the next queries.
    EXPECT_EQ(cache.nameOf(900).value, "Overlay.exe");
    EXPECT_EQ(table.snapshots, 2);

    auto missing = cache.nameOf(77);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error, Error("process 77 is not in the process table"));
}

TEST(ProcessNameCache, AFailedSnapshotGivesItsTextAndKeepsTheOldTable) {
    ChangingTable table({{4, "System"}});
    ProcessNameCache cache(table.snapshot());
    ASSERT_TRUE(cache.refresh().ok());
    table.failure = "CreateToolhelp32Snapshot: Access is denied.";
    EXPECT_EQ(cache.refresh().error, table.failure);
    EXPECT_EQ(cache.nameOf(8).error, table.failure);
    EXPECT_EQ(cache.nameOf(4).value, "System");
}

TEST(ProcessNameCache, ANameQueryBeforeAnyListingTakesItsOwnSnapshot) {
    ChangingTable table({{4, "System"}});
    ProcessNameCache cache(table.snapshot());
    EXPECT_EQ(cache.nameOf(4).value, "System");
    EXPECT_EQ(table.snapshots, 1);
}

}  // namespace
}  // namespace quorvane::windows
