#pragma once
// The process's working directory and environment, as start-up needs them to pick and
// enter the data tree.
#include <cstddef>
#include <optional>
#include <string>

#include "Platform/Result.hpp"

namespace quorvane {

// Absolute path of the working directory (links resolved on Linux).
Result<std::string> currentWorkingDirectory();
Error changeWorkingDirectory(const std::string& path);
// The variable's value; nothing when it is not set.
std::optional<std::string> environmentVariable(const char* name);

// The one spelling of an existing folder or file: links resolved, and on Windows the
// stored letter case, long names and the volume's drive letter, so two spellings of one
// folder give the same text.
Result<std::string> canonicalPath(const std::string& path);

// The longest file path, in characters, that this process can open: on Windows 259
// (MAX_PATH with its NUL) unless long paths are both enabled on the system and declared
// by the program's manifest; none where the system sets no such limit.
std::optional<std::size_t> longestOpenablePath();

// Whether this process may create files in `folder` (a read-only mount, a folder the
// user may not write, or a missing one all say no).
bool folderIsWritable(const std::string& folder);

// Where this user's own data tree lives: $XDG_DATA_HOME/quorvane or
// ~/.local/share/quorvane on Linux, %LOCALAPPDATA%\Quorvane on Windows; fails when the
// system names no such folder.
Result<std::string> perUserDataTree();

// The Linux rule of perUserDataTree from the two variables' values: a value that is not
// an absolute path counts as unset.
Result<std::string> xdgDataTree(const std::optional<std::string>& xdgDataHome, const std::optional<std::string>& home);

}  // namespace quorvane
