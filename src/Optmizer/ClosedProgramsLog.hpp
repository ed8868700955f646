#pragma once
// The closed-programs log: what the last optimize closed, one "Name: ExePath" line per
// program, written by the optimizer and read back by reopen; and beside it the launch
// file, how each of them had been started, so reopen starts it the same way.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Platform/Platform.hpp"
#include "Platform/Result.hpp"

namespace quorvane {

inline constexpr const char* kClosedProcessLogPath = "logs/closedProcess.txt";
// A JSON array of {"exePath", "arguments", "workingFolder", "program"}, one per logged program whose
// start could be read, in the log's order.
inline constexpr const char* kClosedProcessLaunchPath = "logs/closedProcessLaunch.json";

// A program that was closed, and how it had been started, when that could be read.
struct ClosedProgram {
    ProcessInfo program;
    std::optional<LaunchRecord> launch;
};

// True when the program's line gives back its path: no line break in it, and no ": "
// in the name before the one that separates the two.
bool loggable(const ProcessInfo& process);

// The log's text for `programs`: their lines joined by line feeds, none after the last.
std::string closedProgramsLogText(const std::vector<ProcessInfo>& programs);

// The launch file's text for `programs`.
std::string launchFileText(const std::vector<ClosedProgram>& programs);

// Each program's path with how it had been started; nothing for a text that is not such
// an array (a broken file is as good as none), an entry of another shape skipped.
std::vector<std::pair<std::string, LaunchRecord>> parseLaunchFile(std::string_view text);

// Replaces the launch file, then the log, with `programs`; the first failure's text.
Error writeClosedPrograms(const Platform& platform, const std::vector<ClosedProgram>& programs);

// Hands the path of each logged program to `handle`, in order, until it returns false.
// Lines end at a line feed, a carriage return before it dropped; a line without ": "
// names no program. A line over 65535 bytes stops the walk with an error, after the
// lines before it were handled.
Error forEachLoggedPath(std::string_view logText, const std::function<bool(const std::string& exePath)>& handle);

}  // namespace quorvane
