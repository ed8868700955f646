#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "Platform/Platform.hpp"

namespace quorvane {

// "YYYY/MM/DD HH:MM:SS message\n" in local time.
std::string loggedStopLine(const std::tm& localTime, std::string_view message);

// Writes the dated line on standard error and ends the process with status 1.
[[noreturn]] void loggedStop(const Platform& platform, std::string_view message);

}  // namespace quorvane
