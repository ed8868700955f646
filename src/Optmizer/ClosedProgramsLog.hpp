#pragma once
// The closed-programs log: what the last optimize closed, one "Name: ExePath" line per
// program, written by the optimizer and read back by reopen.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Platform/Result.hpp"

namespace quorvane {

inline constexpr const char* kClosedProcessLogPath = "logs/closedProcess.txt";

// True when the program's line gives back its path: no line break in it, and no ": "
// in the name before the one that separates the two.
bool loggable(const ProcessInfo& process);

// The log's text for `programs`: their lines joined by line feeds, none after the last.
std::string closedProgramsLogText(const std::vector<ProcessInfo>& programs);

// Hands the path of each logged program to `handle`, in order, until it returns false.
// Lines end at a line feed, a carriage return before it dropped; a line without ": "
// names no program. A line over 65535 bytes stops the walk with an error, after the
// lines before it were handled.
Error forEachLoggedPath(std::string_view logText, const std::function<bool(const std::string& exePath)>& handle);

}  // namespace quorvane
