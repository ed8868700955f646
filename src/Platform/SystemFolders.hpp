#pragma once
#include <span>
#include <string_view>

namespace quorvane {

// Folders (path prefixes) where this platform keeps its own programs; a program there
// is never closed. One definition per OS, picked by the build.
std::span<const std::string_view> systemFolderPrefixes();

}  // namespace quorvane
