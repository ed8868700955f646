#pragma once
// Listing the process folders of a /proc tree, whole or from one id up. The kernel lists
// them in ascending id and places each at a fixed distance above its id in the folder's
// positions, so a listing can start at an id instead of reading every entry before it.
// Any other tree (a test's folder) is only listed whole.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane::procfs {

struct PidFolders {
    // Ascending.
    std::vector<std::int32_t> pids;
    // The distance of each id's position above the id, for a proc file system where
    // every pair of neighbours in this listing kept the same one (never for fewer than two).
    std::optional<long> positionOffset;
};

// Every numeric entry of `root`.
Result<PidFolders> listPidFolders(const std::string& root);

// The numeric entries of `root` from `first` to `last`, from the position that
// `positionOffset` (learnt from a whole listing) gives `first`. Fails when what it
// reads there breaks the rule, so the caller lists the whole folder instead.
Result<std::vector<std::int32_t>> listPidFoldersBetween(const std::string& root, std::int32_t first, std::int32_t last,
                                                        long positionOffset);

}  // namespace quorvane::procfs
