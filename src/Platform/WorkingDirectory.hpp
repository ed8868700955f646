#pragma once
// The process's working directory and environment, as start-up needs them to pick and
// enter the data tree.
#include <optional>
#include <string>

#include "Platform/Result.hpp"

namespace quorvane {

// Absolute path of the working directory (links resolved on Linux).
Result<std::string> currentWorkingDirectory();
Error changeWorkingDirectory(const std::string& path);
// The variable's value; nothing when it is not set.
std::optional<std::string> environmentVariable(const char* name);

}  // namespace quorvane
