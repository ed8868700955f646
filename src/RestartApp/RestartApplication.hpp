#pragma once
#include <functional>

#include "Platform/Platform.hpp"

namespace quorvane {

// Replaces this instance with a fresh one: starts the own executable with the same
// arguments, working directory, environment and standard streams, waits a second and
// ends this process with status 0 (no close hook runs). If the executable cannot be
// found or started, prints the error on standard error and ends with status 2.
// `beforeStart` runs first: this instance gives up its claim there, so the new one
// does not find it running.
[[noreturn]] void RestartApplication(const Platform& platform, const std::function<void()>& beforeStart = {});

}  // namespace quorvane
