#pragma once
#include "Platform/ProcessKiller.hpp"

namespace quorvane {

class WindowsProcessKiller final : public ProcessKiller {
public:
    Error killByImageName(const std::string& imageName) override;
    std::optional<TerminateFailure> terminate(std::int32_t pid) override;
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
