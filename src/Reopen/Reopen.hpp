#pragma once
#include "Platform/Platform.hpp"

namespace quorvane {

// Starts again every program named in the closed-programs log. An unreadable log or a
// line too long gives the message of a logged stop for the caller to make.
Error Reopen_function(const Platform& platform);

}  // namespace quorvane
