// A small child program for the Windows port tests; each mode does one thing a test
// checks from outside. Never runs longer than a minute.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Windows/ProcessExit.hpp"
#include "Platform/Windows/ProcessLauncher.hpp"

namespace {

std::string gMarker;

void writeMarker() {
    std::ofstream(gMarker) << "exit handlers ran";
}

// args <file>: writes every argument it was given, each followed by a NUL byte.
int writeArguments(const std::vector<std::string>& arguments) {
    std::ofstream out(arguments.at(1), std::ios::binary);
    for (const auto& argument : arguments) out << argument << '\0';
    return out ? 0 : 3;
}

}  // namespace

int main() {
    quorvane::WindowsProcessLauncher launcher;
    const std::vector<std::string> arguments = launcher.ownArguments();
    if (arguments.empty()) return 2;
    const std::string& mode = arguments[0];
    if (mode == "args" && arguments.size() >= 2) return writeArguments(arguments);
    if (mode == "sleep" && arguments.size() >= 2) {
        Sleep(static_cast<DWORD>(std::clamp(std::atoi(arguments[1].c_str()), 0, 60000)));
        return 0;
    }
    if (mode == "print" && arguments.size() >= 2) {
        std::fputs(arguments[1].c_str(), stdout);
        std::fputs(arguments[1].c_str(), stderr);
        return 0;
    }
    if (mode == "exit-now" && arguments.size() >= 3) {
        gMarker = arguments[2];
        std::atexit(writeMarker);
        std::fputs("flushed before the end", stdout);
        quorvane::WindowsProcessExit().exitNow(std::atoi(arguments[1].c_str()));
    }
    return 2;
}
