#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Result.hpp"

namespace quorvane {

// Which step of ending a process by id failed.
enum class TerminateStep { Open, Terminate };

struct TerminateFailure {
    TerminateStep step = TerminateStep::Open;
    std::string text;
};

class ProcessKiller {
public:
    virtual ~ProcessKiller() = default;
    // Force-ends every process of the current user whose image name is `imageName`
    // (Windows: the system's taskkill.exe with /F and /PID for each of them, waited for;
    // another user's or a service's process of that name is neither ended nor a failure).
    // Never the own process. Fails when none was found or one could not be ended
    // ("exit status N" from taskkill on Windows).
    virtual Error killByImageName(const std::string& imageName) = 0;
    // Opens the process with that id for termination and ends it by force.
    virtual std::optional<TerminateFailure> terminate(std::int32_t pid) = 0;
};

}  // namespace quorvane
