#pragma once
#include <sys/types.h>

#include <set>
#include <string>

#include "Platform/ProcessKiller.hpp"

namespace quorvane {

// Ends processes with signals; finds them by image name in a /proc tree.
class LinuxProcessKiller final : public ProcessKiller {
public:
    // Tests give a fake tree and say whose processes they are and which one is "us".
    explicit LinuxProcessKiller(std::string procRoot = "/proc");
    LinuxProcessKiller(std::string procRoot, uid_t ownerUid, pid_t selfPid);
    // SIGKILL to every process of our real uid whose image name is `imageName`, ignoring
    // case; never to ourselves, PID 1, a kernel thread or one of our ancestors.
    Error killByImageName(const std::string& imageName) override;
    std::optional<TerminateFailure> terminate(const ProcessIdentity& process) override;
    Result<std::vector<ProcessIdentity>> ownProcessesNamed(const std::string& imageName) override;
    bool hasEnded(const ProcessIdentity& process) override;
    // SIGTERM / SIGKILL through a pidfd opened before the start time is checked, so a
    // process that took over the id since can never receive the signal.
    Error askToClose(const std::vector<ProcessIdentity>& processes) override;
    Error forceClose(const std::vector<ProcessIdentity>& processes) override;
    Result<LaunchRecord> launchRecord(const ProcessIdentity& process) override;

private:
    bool isSame(const ProcessIdentity& process) const;
    Error signalEach(const std::vector<ProcessIdentity>& processes, int signal) const;
    // Ourselves, PID 1 and every ancestor up the parent chain.
    std::set<std::int32_t> untouchable() const;
    bool closable(std::int32_t pid, const std::string& imageName, const std::set<std::int32_t>& spared) const;

    std::string procRoot_;
    uid_t ownerUid_;
    pid_t selfPid_;
};

}  // namespace quorvane
