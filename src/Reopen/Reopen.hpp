#pragma once
#include "Platform/Platform.hpp"

namespace quorvane {

// Starts again every program named in the closed-programs log.
void Reopen_function(const Platform& platform);

}  // namespace quorvane
