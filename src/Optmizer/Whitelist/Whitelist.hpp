#pragma once
#include <string>
#include <vector>

#include "Platform/Platform.hpp"

namespace quorvane {

// Names of the running programs the user may close, busiest first, no name twice. A
// failed survey has printed its line; its error means the process must end with status 1.
Result<std::vector<std::string>> Whitelist_function(const Platform& platform);

}  // namespace quorvane
