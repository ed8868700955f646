#pragma once
#include <string>
#include <vector>

#include "Platform/ProcessKiller.hpp"
#include "Platform/Result.hpp"

namespace quorvane {

// Why a program could not be started again.
struct StartFailure {
    std::string text;
    // The program asks for administrator rights, which this process will not give it.
    bool needsElevation = false;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts `program` with `arguments` (argv after the program name) in the current
    // working directory and environment, standard streams on the null device, and does
    // not wait. A bare file name is looked up on the search path.
    virtual Error startDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // The same, giving the started process's identity: its start time is read while the
    // process cannot have been reaped yet, so the identity names it and never a later
    // process given its id. A start time that cannot be read leaves `started` 0.
    virtual Result<ProcessIdentity> startDetachedIdentified(const std::string& program,
                                                            const std::vector<std::string>& arguments) = 0;
    // Same, but the child shares this process's standard input, output and error.
    virtual Error startInheritingStreams(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Starts `program` as `launch` records it: its arguments, in its working folder, with
    // this process's environment, not waited for. A console program gets a console of its
    // own (Linux: standard streams on the null device, as for startDetached).
    virtual std::optional<StartFailure> startAsRecorded(const std::string& program, const LaunchRecord& launch) = 0;
    // Full path of the running executable.
    virtual Result<std::string> ownExecutablePath() const = 0;
    // The arguments this process was started with, program name excluded.
    virtual std::vector<std::string> ownArguments() const = 0;
};

}  // namespace quorvane
