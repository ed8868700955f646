#pragma once
#include "Platform/Platform.hpp"

namespace quorvane {

// Replaces this instance with a fresh one: starts the own executable with the same
// arguments, working directory, environment and standard streams, waits a second and
// ends this process with status 0 (no close hook runs). If the executable cannot be
// found or started, prints the error on standard error and ends with status 2.
[[noreturn]] void RestartApplication(const Platform& platform);

}  // namespace quorvane
