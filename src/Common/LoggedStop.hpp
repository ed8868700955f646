#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "Platform/Platform.hpp"

namespace quorvane {

// "YYYY/MM/DD HH:MM:SS message\n" in local time: the line of a logged stop, and of the
// notes printed the same way that do not stop.
std::string datedLine(const std::tm& localTime, std::string_view message);

// Writes the dated line on standard error (Console::fatal) and ends the process with
// status 1. Called only at the edges: page builders, dialog and tap handlers, the close
// hook, main.
[[noreturn]] void loggedStop(const Platform& platform, std::string_view message);

// A failure after which the process cannot go on, as core code returns it to the edge.
struct Stop {
    enum class Report {
        Logged,   // `message` becomes a logged stop's line
        Printed,  // the failure's line is on standard output already
    };
    Report report = Report::Logged;
    std::string message;

    static Stop logged(std::string message) { return {Report::Logged, std::move(message)}; }
    static Stop printed() { return {Report::Printed, {}}; }
};

// Ends the process for `stop` at an edge: a logged stop, or status 1 after a printed line.
[[noreturn]] void stopProcess(const Platform& platform, const Stop& stop);

}  // namespace quorvane
