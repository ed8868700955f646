#pragma once
// Which processes of a table run as one account. No windows.h: the owner lookup is
// handed in.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Result.hpp"
#include "Platform/Windows/ProcessNameCache.hpp"

namespace quorvane::windows {

// The account a process runs as, as the string form of its token's user security id
// ("S-1-5-21-..."); fails when the process or its token cannot be read.
using OwnerLookup = std::function<Result<std::string>(std::int32_t pid)>;

// The entries of `table` whose owner is `owner`, in the table's order. A process
// whose owner cannot be read is not counted as the account's.
std::vector<ProcessEntry> entriesOwnedBy(const std::vector<ProcessEntry>& table, const std::string& owner,
                                         const OwnerLookup& ownerOf);

}  // namespace quorvane::windows
