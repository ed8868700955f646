#pragma once
// Which image names may be handed to taskkill. Pure text work.
#include <string>

#include "Platform/Result.hpp"

namespace quorvane::windows {

// The file name after the last folder separator.
std::string baseName(const std::string& path);

// Refuses what taskkill /IM would read too widely: no name, a wildcard pattern, or the
// own image name (letter case ignored), which would end this process too.
Error refuseImageName(const std::string& imageName, const std::string& ownImageName);

}  // namespace quorvane::windows
