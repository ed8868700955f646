#pragma once
#include <windows.h>

#include <string>

#include "Platform/Result.hpp"

namespace quorvane::windows {

// DOMAIN\account of a security id; a lone backslash and the error when the system
// cannot name it.
Result<std::string> accountName(PSID sid);

}  // namespace quorvane::windows
