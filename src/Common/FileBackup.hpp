#pragma once
// Keeping the content of a data file that could not be read as its format before a
// write replaces it. Shared by every user-edited JSON file of the data tree.
#include <cstddef>
#include <string>

#include "Platform/Platform.hpp"

namespace quorvane {

inline constexpr int kMaxBackups = 1000;
// What the longest backup name adds to its file's: ".bak.999".
inline constexpr std::size_t kLongestBackupSuffix = 8;

// `path`.bak, else `path`.bak.1, .2, ... up to kMaxBackups names: the first that does not
// exist. An earlier backup may hold the only copy of older choices, so none is ever
// overwritten.
Result<std::string> freeBackupPath(const FileSystem& files, const std::string& path);

// Copies `content` to a free backup name beside `path` and prints where it went (or why
// it could not). A copy rather than a rename: the file itself exists at every moment, so
// a failed write afterwards cannot leave the application without one. Only a file that
// `path`'s replace may reach is copied, and the copy keeps its bits, never wider.
Error backUpBrokenContent(const Platform& platform, const std::string& path, const std::string& content);

}  // namespace quorvane
