/*
 * Formats dated lines and ends the process with status 1; stopProcess hands a Logged stop to
 * loggedStop, which never returns, so its own exit is reached for Printed stops alone.
 */
#include "Common/LoggedStop.hpp"

#include <cstdio>
#include <cstdlib>

namespace quorvane {

std::string datedLine(const std::tm& t, std::string_view message) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 print as 2026/01.
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    std::string line(stamp);
    line.append(message);
    line.push_back('\n');
    return line;
}

void loggedStop(const Platform& platform, std::string_view message) {
    platform.console.fatal(datedLine(platform.clock.localNow(), message));
    platform.processExit.exitNow(1);
    std::abort();  // exitNow never returns; this keeps the promise visible to the compiler
}

void stopProcess(const Platform& platform, const Stop& stop) {
    if (stop.report == Stop::Report::Logged) loggedStop(platform, stop.message);
    platform.processExit.exitNow(1);
    std::abort();  // as in loggedStop
}

}  // namespace quorvane
