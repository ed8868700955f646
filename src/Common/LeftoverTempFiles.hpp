#pragma once
#include <span>
#include <string>

#include "Platform/Platform.hpp"

namespace quorvane {

// Removes the temp files that replacing a data file leaves behind when Quorvane is
// killed in the middle of the replace, in each of `folders` (those whose files it
// replaces). Run once at start, before anything is written. A failure is printed and
// leaves the other folders to be cleaned.
void removeLeftoverTempFiles(const Platform& platform, std::span<const std::string> folders);

}  // namespace quorvane
