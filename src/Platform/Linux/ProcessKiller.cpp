#include "Platform/Linux/ProcessKiller.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/Linux/ProcFiles.hpp"

namespace quorvane {
namespace {

bool ownedByUs(const std::string& root, std::int32_t pid) {
    auto uid = procfs::realUid(root, pid);
    return uid.ok() && uid.value == ::getuid();
}

bool named(const std::string& root, std::int32_t pid, const std::string& imageName) {
    auto name = procfs::imageName(root, pid);
    return name.ok() && name.value == imageName;
}

std::string joined(const std::string& sofar, const std::string& more) { return sofar.empty() ? more : sofar + "; " + more; }

}  // namespace

Error LinuxProcessKiller::killByImageName(const std::string& imageName) {
    auto pids = procfs::listPids(procRoot_);
    if (!pids.ok()) return *pids.error;
    const pid_t self = ::getpid();
    int killed = 0;
    std::string failures;
    for (auto pid : pids.value) {
        if (pid == self || !named(procRoot_, pid, imageName) || !ownedByUs(procRoot_, pid)) continue;
        if (::kill(pid, SIGKILL) == 0) {
            ++killed;
        } else if (errno != ESRCH) {  // one that ended by itself meanwhile is not a failure
            failures = joined(failures, "kill " + std::to_string(pid) + ": " + std::strerror(errno));
        }
    }
    if (!failures.empty()) return failures;
    if (killed == 0) return "no process named \"" + imageName + "\" found";
    return std::nullopt;
}

std::optional<TerminateFailure> LinuxProcessKiller::terminate(std::int32_t pid) {
    // 0 and negative ids address process groups or every process: never a single one.
    if (pid <= 0) return TerminateFailure{TerminateStep::Open, "invalid process id " + std::to_string(pid)};
    if (::kill(pid, 0) != 0) return TerminateFailure{TerminateStep::Open, "process " + std::to_string(pid) + ": " + std::strerror(errno)};
    if (::kill(pid, SIGKILL) != 0) return TerminateFailure{TerminateStep::Terminate, "kill " + std::to_string(pid) + ": " + std::strerror(errno)};
    return std::nullopt;
}

}  // namespace quorvane
