#pragma once
#include <chrono>

#include "Platform/ProcessKiller.hpp"

namespace quorvane {

// How long a taskkill run is waited for: it runs on the event loop.
inline constexpr std::chrono::seconds kTaskkillLimit{10};

class WindowsProcessKiller final : public ProcessKiller {
public:
    // Kill by image name and the lookup by it check each process's name, owner and
    // creation time through one handle, held until taskkill has answered.
    Error killByImageName(const std::string& imageName) override;
    std::optional<TerminateFailure> terminate(const ProcessIdentity& process) override;
    Result<std::vector<ProcessIdentity>> ownProcessesNamed(const std::string& imageName) override;
    bool hasEnded(const ProcessIdentity& process) override;
    // taskkill by /PID for every process that still has its creation time, run while a
    // handle to each is held: the system gives no held process's id to another.
    Error askToClose(const std::vector<ProcessIdentity>& processes) override;
    Error forceClose(const std::vector<ProcessIdentity>& processes) override;
    // The command line and current folder from the process's parameters block (PEB).
    Result<LaunchRecord> launchRecord(const ProcessIdentity& process) override;
};

}  // namespace quorvane
