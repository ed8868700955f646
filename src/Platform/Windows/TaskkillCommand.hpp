#pragma once
// The taskkill command line of kill by image name. Pure text work.
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::windows {

// "<system folder>\taskkill.exe": the system's own copy, never one found on PATH.
std::string taskkillPath(const std::string& systemFolder);

// "/F" then "/PID <id>" for every id, in the given order.
std::vector<std::string> taskkillArguments(const std::vector<std::int32_t>& pids);

}  // namespace quorvane::windows
