#pragma once
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts `program` with `arguments` (argv after the program name) in the current
    // working directory and environment, standard streams on the null device, and does
    // not wait. A bare file name is looked up on the search path.
    virtual Error startDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Same, but the child shares this process's standard input, output and error.
    virtual Error startInheritingStreams(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Full path of the running executable.
    virtual Result<std::string> ownExecutablePath() const = 0;
    // The arguments this process was started with, program name excluded.
    virtual std::vector<std::string> ownArguments() const = 0;
};

}  // namespace quorvane
