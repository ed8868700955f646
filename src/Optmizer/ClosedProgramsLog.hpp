#pragma once
// The closed-programs log: what the last optimize closed, one "Name: ExePath" line per
// program, written by the optimizer and read back by reopen; and beside it the launch
// file, how each of them had been started, so reopen starts it the same way. A game
// session's run adds its programs after those lines and takes out what it reopened.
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

// The launch file's text; empty when it is missing or unreadable.
std::string readLaunchFile(const Platform& platform);

// The logged programs (name and path) in the log's order, each with the launch the
// launch file gives its path, the first not yet given, as Reopen pairs them. A line too
// long ends the list with its error, the programs before it kept. Lines end at a line
// feed, a carriage return before it dropped; a line without ": " names no program.
struct LoggedPrograms {
    std::vector<ClosedProgram> programs;
    Error error;
};
LoggedPrograms parseClosedPrograms(std::string_view logText, std::string_view launchText);

// The record as it stands: nothing when the log is missing; an unreadable log or a line
// too long is an error. A launch file that is missing, unreadable or broken only loses
// how the programs had been started.
Result<std::vector<ClosedProgram>> readClosedPrograms(const Platform& platform);

// Adds `programs` after what the record holds; the record is left as it was when it
// cannot be read.
Error appendClosedPrograms(const Platform& platform, const std::vector<ClosedProgram>& programs);

// Takes one entry out of the record for each of `programs` with the same name and path,
// the latest such entry first (what was added last goes first); a program the record
// does not hold changes nothing.
Error removeClosedPrograms(const Platform& platform, const std::vector<ProcessInfo>& programs);

}  // namespace quorvane
