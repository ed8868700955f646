#include "Platform/Linux/ProcessKiller.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/CaseFolding.hpp"
#include "Platform/Linux/ProcFiles.hpp"

namespace quorvane {
namespace {

constexpr int kMaxAncestors = 4096;  // a chain longer than this is a loop in a fake tree

std::string joined(const std::string& sofar, const std::string& more) { return sofar.empty() ? more : sofar + "; " + more; }

}  // namespace

LinuxProcessKiller::LinuxProcessKiller(std::string procRoot)
    : LinuxProcessKiller(std::move(procRoot), ::getuid(), ::getpid()) {}

LinuxProcessKiller::LinuxProcessKiller(std::string procRoot, uid_t ownerUid, pid_t selfPid)
    : procRoot_(std::move(procRoot)), ownerUid_(ownerUid), selfPid_(selfPid) {}

std::set<std::int32_t> LinuxProcessKiller::untouchable() const {
    std::set<std::int32_t> spared{1, selfPid_};
    std::int32_t pid = selfPid_;
    for (int step = 0; step < kMaxAncestors; ++step) {
        auto parent = procfs::parentPid(procRoot_, pid);
        if (!parent.ok() || parent.value <= 0 || !spared.insert(parent.value).second) break;
        pid = parent.value;
    }
    return spared;
}

bool LinuxProcessKiller::closable(std::int32_t pid, const std::string& imageName,
                                  const std::set<std::int32_t>& spared) const {
    if (spared.count(pid) != 0) return false;
    auto name = procfs::imageName(procRoot_, pid);
    if (!name.ok() || !equalIgnoringCase(name.value, imageName)) return false;
    auto uid = procfs::realUid(procRoot_, pid);
    return uid.ok() && uid.value == ownerUid_ && !procfs::isKernelThread(procRoot_, pid);
}

Error LinuxProcessKiller::killByImageName(const std::string& imageName) {
    auto pids = procfs::listPids(procRoot_);
    if (!pids.ok()) return *pids.error;
    const auto spared = untouchable();
    int killed = 0;
    std::string failures;
    for (auto pid : pids.value) {
        if (!closable(pid, imageName, spared)) continue;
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
    if (untouchable().count(pid) != 0)
        return TerminateFailure{TerminateStep::Open, "process " + std::to_string(pid) + " is this program or one it runs under"};
    if (::kill(pid, 0) != 0) return TerminateFailure{TerminateStep::Open, "process " + std::to_string(pid) + ": " + std::strerror(errno)};
    if (::kill(pid, SIGKILL) != 0) return TerminateFailure{TerminateStep::Terminate, "kill " + std::to_string(pid) + ": " + std::strerror(errno)};
    return std::nullopt;
}

}  // namespace quorvane
