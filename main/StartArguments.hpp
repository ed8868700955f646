#pragma once
#include <string>
#include <vector>

namespace quorvane {

// What the command line asks of this start, once Qt has taken its own options.
struct StartArguments {
    // Start with only the tray icon, the window hidden.
    bool background = false;
    // Every argument this program does not know, in order; each is ignored.
    std::vector<std::string> unknown;
};

// `arguments` without the program's own name.
StartArguments readStartArguments(const std::vector<std::string>& arguments);

// The standard-error line for an argument that is ignored.
std::string unknownArgumentLine(const std::string& argument);

}  // namespace quorvane
