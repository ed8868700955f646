#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Platform/Windows/ProcessOwner.hpp"

namespace quorvane::windows {
namespace {

const std::string kOwn = "S-1-5-21-1004336348-1177238915-682003330-1001";

struct OwnerCase {
    std::int32_t pid;
    const char* what;
    Result<std::string> owner;
    bool kept;
};

Result<std::string> sid(const std::string& text) { return Result<std::string>::success(text); }
Result<std::string> unreadable(const char* why) { return Result<std::string>::failure(why); }

TEST(ProcessOwner, KeepsOnlyTheProcessesWhoseTokenUserIsTheOwnAccount) {
    const std::vector<OwnerCase> cases = {
        {4, "the local system", sid("S-1-5-18"), false},
        {108, "ours", sid(kOwn), true},
        {230, "a local service", sid("S-1-5-19"), false},
        {312, "another user of the same machine", sid("S-1-5-21-1004336348-1177238915-682003330-1002"), false},
        {400, "an id that extends ours", sid(kOwn + "0"), false},
        {404, "an id ours extends", sid("S-1-5-21-1004336348-1177238915-682003330-100"), false},
        {512, "ours, a second one", sid(kOwn), true},
        {600, "a process that cannot be opened", unreadable("OpenProcess 600: Access is denied."), false},
        {700, "a token that cannot be read", unreadable("OpenProcessToken: Access is denied."), false},
        {800, "one that failed yet gave our id", Result<std::string>::failure("GetTokenInformation", kOwn), false},
        {900, "an empty owner", sid(""), false},
    };
    std::vector<ProcessEntry> table;
    std::map<std::int32_t, Result<std::string>> owners;
    for (const OwnerCase& c : cases) {
        table.push_back({c.pid, std::string(c.what) + ".exe"});
        owners.emplace(c.pid, c.owner);
    }
    std::vector<std::int32_t> asked;
    const auto owned = entriesOwnedBy(table, kOwn, [&](std::int32_t pid) {
        asked.push_back(pid);
        return owners.at(pid);
    });

    std::vector<std::int32_t> keptPids;
    for (const ProcessEntry& entry : owned) keptPids.push_back(entry.pid);
    for (const OwnerCase& c : cases) {
        const bool kept = std::find(keptPids.begin(), keptPids.end(), c.pid) != keptPids.end();
        EXPECT_EQ(kept, c.kept) << c.what;
    }
    // The table's order and names are kept; each process is asked about once.
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0].pid, 108);
    EXPECT_EQ(owned[0].name, "ours.exe");
    EXPECT_EQ(owned[1].pid, 512);
    EXPECT_EQ(asked.size(), cases.size());
}

}  // namespace
}  // namespace quorvane::windows
