#pragma once
// The taskkill command lines of kill by image name and of the polite close. Pure text work.
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::windows {

// "<system folder>\taskkill.exe": the system's own copy, never one found on PATH.
std::string taskkillPath(const std::string& systemFolder);

// "/F" then "/PID <id>" for every id, in the given order.
std::vector<std::string> taskkillArguments(const std::vector<std::int32_t>& pids);

// "/PID <id>" for every id without "/F": taskkill then asks each process's windows to
// close (WM_CLOSE), and fails for a process that has none.
std::vector<std::string> politeTaskkillArguments(const std::vector<std::int32_t>& pids);

}  // namespace quorvane::windows
