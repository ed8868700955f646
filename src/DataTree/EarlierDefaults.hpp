#pragma once
// The defaults the program's own data files have shipped with, as content hashes (the
// stamp's): a file equal to one of them holds no edit of the user's, whatever the stamp
// says or when it is lost.
#include <functional>
#include <map>
#include <set>
#include <string>

namespace quorvane {

// File (relative to the data tree) -> the hashes of its earlier defaults.
using EarlierDefaults = std::map<std::string, std::set<std::string, std::less<>>, std::less<>>;

const EarlierDefaults& earlierDefaults();

}  // namespace quorvane
