#include "Platform/Linux/ProcessKiller.hpp"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Shared/CaseFolding.hpp"
#include "Platform/Linux/ProcFiles.hpp"

namespace quorvane {
namespace {

constexpr int kMaxAncestors = 4096;  // a chain longer than this is a loop in a fake tree

// Through the system calls: glibc's wrappers are missing or lack C linkage in some versions.
int openPidfd(std::int32_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
int signalPidfd(int fd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0));
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& sofar, const std::string& more) {
    return sofar.empty() ? more : sofar + "; " + more;
}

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

std::optional<TerminateFailure> LinuxProcessKiller::terminate(const ProcessIdentity& process) {
    const std::string id = std::to_string(process.pid);
    // 0 and negative ids address process groups or every process: never a single one.
    if (process.pid <= 0) return TerminateFailure{TerminateStep::Open, "invalid process id " + id};
    if (untouchable().count(process.pid) != 0)
        return TerminateFailure{TerminateStep::Open, "process " + id + " is this program or one it runs under"};
    const int fd = openPidfd(process.pid);
    if (fd < 0) return TerminateFailure{TerminateStep::Open, "process " + id + ": " + std::strerror(errno)};
    std::optional<TerminateFailure> failure;
    // Checked after the open: the descriptor names the process whose start time matched.
    if (!isSame(process)) failure = TerminateFailure{TerminateStep::Open, "process " + id + " has ended"};
    else if (signalPidfd(fd, SIGKILL) != 0)
        failure = TerminateFailure{TerminateStep::Terminate, "kill " + id + ": " + std::strerror(errno)};
    ::close(fd);
    return failure;
}

Result<std::vector<ProcessIdentity>> LinuxProcessKiller::ownProcessesNamed(const std::string& imageName) {
    using Found = Result<std::vector<ProcessIdentity>>;
    auto pids = procfs::listPids(procRoot_);
    if (!pids.ok()) return Found::failure(*pids.error);
    const auto spared = untouchable();
    std::vector<ProcessIdentity> found;
    for (auto pid : pids.value) {
        if (!closable(pid, imageName, spared)) continue;
        auto marks = procfs::statMarks(procRoot_, pid);
        if (marks.ok() && marks.value.state != 'Z' && marks.value.state != 'X')
            found.push_back({pid, marks.value.started});
    }
    return Found::success(std::move(found));
}

// Still that process, and not yet a zombie.
bool LinuxProcessKiller::isSame(const ProcessIdentity& process) const {
    auto marks = procfs::statMarks(procRoot_, process.pid);
    return marks.ok() && marks.value.started == process.started && marks.value.state != 'Z' && marks.value.state != 'X';
}

bool LinuxProcessKiller::hasEnded(const ProcessIdentity& process) { return !isSame(process); }

Error LinuxProcessKiller::signalEach(const std::vector<ProcessIdentity>& processes, int signal) const {
    const auto spared = untouchable();
    std::string failures;
    for (const auto& process : processes) {
        if (process.pid <= 0 || spared.count(process.pid) != 0) {
            failures = joined(failures, "process " + std::to_string(process.pid) + " may not be closed");
            continue;
        }
        const int fd = openPidfd(process.pid);
        if (fd < 0) {
            if (errno != ESRCH)
                failures = joined(failures, "pidfd_open " + std::to_string(process.pid) + ": " + std::strerror(errno));
            continue;  // gone already: nothing to ask
        }
        // Checked after the open: the descriptor names the process whose start time matched.
        if (isSame(process) && signalPidfd(fd, signal) != 0 && errno != ESRCH)
            failures = joined(failures, "signal " + std::to_string(process.pid) + ": " + std::strerror(errno));
        ::close(fd);
    }
    if (!failures.empty()) return failures;
    return std::nullopt;
}

Error LinuxProcessKiller::askToClose(const std::vector<ProcessIdentity>& processes) {
    return signalEach(processes, SIGTERM);
}

Error LinuxProcessKiller::forceClose(const std::vector<ProcessIdentity>& processes) {
    return signalEach(processes, SIGKILL);
}

Result<LaunchRecord> LinuxProcessKiller::launchRecord(const ProcessIdentity& process) {
    auto words = procfs::commandLine(procRoot_, process.pid);
    if (!words.ok()) return Result<LaunchRecord>::failure(*words.error);
    auto folder = procfs::workingFolder(procRoot_, process.pid);
    if (!folder.ok()) return Result<LaunchRecord>::failure(*folder.error);
    // Read from the process that was meant, not from one that took its id meanwhile.
    if (!isSame(process)) return Result<LaunchRecord>::failure("process " + std::to_string(process.pid) + " has ended");
    auto name = procfs::imageName(procRoot_, process.pid);
    const auto& argv = words.value;
    // A script started by its interpreter ("#!"): the kernel put the interpreter first and
    // the script's path second, and names the process after the script. Starting the
    // script again keeps that name; starting the interpreter would not.
    const bool script = name.ok() && argv.size() >= 2 && baseName(argv[1]) == name.value &&
                        baseName(argv[0]) != name.value;
    LaunchRecord record{{argv.begin() + (script ? 2 : 1), argv.end()}, std::move(folder.value), script ? argv[1] : ""};
    return Result<LaunchRecord>::success(std::move(record));
}

}  // namespace quorvane
