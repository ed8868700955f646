#include "Platform/Linux/ProcessReader.hpp"

#include <sys/stat.h>

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Platform/Linux/ProcFiles.hpp"

namespace quorvane {
namespace {

// Fields of /proc/PID/stat counted from the one after the command's closing parenthesis
// (field 3, the state), since the command itself may hold blanks and parentheses.
constexpr int kUtimeField = 11;
constexpr int kStimeField = 12;
constexpr int kStarttimeField = 19;

struct CpuTicks {
    double busy = 0;   // utime + stime
    double start = 0;  // since boot
};

Result<CpuTicks> parseStat(std::string_view text) {
    const auto fields = procfs::statFieldsAfterCommand(text);
    if (fields.size() <= kStarttimeField) return Result<CpuTicks>::failure("malformed stat");
    CpuTicks ticks;
    for (int index : {kUtimeField, kStimeField, kStarttimeField}) {
        const auto field = fields[static_cast<std::size_t>(index)];
        unsigned long long value = 0;
        auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc{}) return Result<CpuTicks>::failure("malformed stat");
        if (index == kStarttimeField) ticks.start = static_cast<double>(value);
        else ticks.busy += static_cast<double>(value);
    }
    return Result<CpuTicks>::success(ticks);
}

std::string hostName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return buffer;
}

}  // namespace

LinuxProcessReader::LinuxProcessReader(std::string root, BootClock bootClock)
    : LinuxProcessReader(std::move(root), std::move(bootClock), ::getuid()) {}

LinuxProcessReader::LinuxProcessReader(std::string root, BootClock bootClock, uid_t ownerUid)
    : root_(std::move(root)), bootClock_(std::move(bootClock)), ownerUid_(ownerUid), ticksPerSecond_(::sysconf(_SC_CLK_TCK)) {
    if (ticksPerSecond_ <= 0) ticksPerSecond_ = 100;
}

// The clock behind /proc/uptime and the start times in stat, without reading a file.
Result<double> LinuxProcessReader::secondsSinceBoot() {
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return Result<double>::failure(std::string("clock_gettime: ") + std::strerror(errno));
    return Result<double>::success(static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
}

std::string LinuxProcessReader::folder(ProcessHandle process) const {
    return root_ + "/" + std::to_string(process.pid);
}

Result<std::vector<ProcessHandle>> LinuxProcessReader::ListProcesses() const {
    auto pids = procfs::listPids(root_);
    if (!pids.ok()) return Result<std::vector<ProcessHandle>>::failure(*pids.error);
    std::vector<ProcessHandle> handles;
    handles.reserve(pids.value.size());
    // Another user's programs are not ours to close, reopen or take for the overlay; one
    // that has ended meanwhile has no owner left and is left out too.
    for (auto pid : pids.value) {
        auto owner = procfs::realUid(root_, pid);
        if (owner.ok() && owner.value == ownerUid_) handles.push_back({pid});
    }
    return Result<std::vector<ProcessHandle>>::success(std::move(handles));
}

bool LinuxProcessReader::mayHaveNewProcesses() const {
    std::lock_guard lock(startsMutex_);
    if (startsPending_ || !lastPidBeforeListing_) return true;
    const auto lastPid = procfs::lastPidGivenOut(root_);
    return !lastPid.ok() || lastPid.value != *lastPidBeforeListing_;
}

Result<std::vector<ProcessStart>> LinuxProcessReader::ListProcessStarts() const {
    using Starts = Result<std::vector<ProcessStart>>;
    // Read first: a process made during the listing then counts as made after it.
    const auto lastPid = procfs::lastPidGivenOut(root_);
    auto entries = procfs::listPidEntries(root_);
    if (!entries.ok()) return Starts::failure(*entries.error);
    std::lock_guard lock(startsMutex_);
    lastPidBeforeListing_ = lastPid.ok() ? std::optional<std::int64_t>(lastPid.value) : std::nullopt;
    startsPending_ = false;
    ++startsGeneration_;
    std::vector<ProcessStart> starts;
    starts.reserve(entries.value.size());
    for (const auto& entry : entries.value) {
        auto [known, isNew] = starts_.try_emplace(entry.pid);
        KnownStart& start = known->second;
        if (isNew || start.inode != entry.inode) {
            // First listed now: looked at only if the next listing still shows it.
            start = {entry.inode, 0, false, false, startsGeneration_};
            startsPending_ = true;
            continue;
        }
        start.generation = startsGeneration_;
        if (!start.read) {
            // A process that ends meanwhile fails these reads and is left out.
            auto time = procfs::startTime(root_, entry.pid);
            auto owner = procfs::realUid(root_, entry.pid);
            if (!time.ok() || !owner.ok()) {
                starts_.erase(known);
                continue;
            }
            start.startTime = time.value;
            start.own = owner.value == ownerUid_;
            start.read = true;
        }
        if (start.own) starts.push_back({entry.pid, start.startTime});
    }
    std::erase_if(starts_, [this](const auto& known) { return known.second.generation != startsGeneration_; });
    std::sort(starts.begin(), starts.end());
    return Starts::success(std::move(starts));
}

Result<std::string> LinuxProcessReader::QueryName(ProcessHandle process) const {
    return procfs::imageName(root_, process.pid);
}

Result<std::string> LinuxProcessReader::QueryExePath(ProcessHandle process) const {
    std::string link = folder(process) + "/exe";
    char buffer[PATH_MAX];
    ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (length < 0) return Result<std::string>::failure("readlink " + link + ": " + std::strerror(errno));
    if (static_cast<std::size_t>(length) == sizeof buffer) return Result<std::string>::failure("readlink " + link + ": path too long");
    std::string path(buffer, static_cast<std::size_t>(length));
    // A replaced or removed executable cannot be started again.
    if (path.ends_with(" (deleted)")) return Result<std::string>::failure("executable deleted: " + path);
    return Result<std::string>::success(std::move(path));
}

Result<bool> LinuxProcessReader::runsExecutable(ProcessHandle process, const std::string& path) const {
    const std::string link = folder(process) + "/exe";
    struct stat running {};
    if (::stat(link.c_str(), &running) != 0) return Result<bool>::failure("stat " + link + ": " + std::strerror(errno));
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return Result<bool>::failure("stat " + path + ": " + std::strerror(errno));
    return Result<bool>::success(running.st_dev == file.st_dev && running.st_ino == file.st_ino);
}

Result<std::uint64_t> LinuxProcessReader::QueryStartTime(ProcessHandle process) const {
    return procfs::startTime(root_, process.pid);
}

Result<double> LinuxProcessReader::QueryCPUUsage(ProcessHandle process) const {
    auto stat = procfs::readFile(folder(process) + "/stat");
    if (!stat.ok()) return Result<double>::failure(*stat.error);
    auto ticks = parseStat(stat.value);
    if (!ticks.ok()) return Result<double>::failure(*ticks.error + " of " + std::to_string(process.pid));
    auto now = bootClock_();
    if (!now.ok()) return Result<double>::failure(*now.error);
    double perSecond = static_cast<double>(ticksPerSecond_);
    double elapsed = now.value - ticks.value.start / perSecond;
    if (!(elapsed > 0)) return Result<double>::success(0);
    return Result<double>::success(100.0 * (ticks.value.busy / perSecond) / elapsed);
}

Result<std::string> LinuxProcessReader::accountName(uid_t uid) const {
    std::lock_guard lock(accountsMutex_);
    if (auto known = accounts_.find(uid); known != accounts_.end()) return Result<std::string>::success(known->second);
    passwd entry{};
    passwd* found = nullptr;
    std::string buffer(16384, '\0');
    int code = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (found == nullptr) {
        std::string cause = code != 0 ? std::strerror(code) : "unknown user id";
        return Result<std::string>::failure("lookup of uid " + std::to_string(uid) + ": " + cause);
    }
    return Result<std::string>::success(accounts_[uid] = entry.pw_name);
}

Result<std::string> LinuxProcessReader::QueryUser(ProcessHandle process) const {
    auto uid = procfs::realUid(root_, process.pid);
    if (!uid.ok()) return Result<std::string>::failure(*uid.error);
    auto account = accountName(uid.value);
    // Only the name lookup failed: a lone backslash, as the port promises.
    if (!account.ok()) return Result<std::string>::failure(*account.error, "\\");
    return Result<std::string>::success(hostName() + "\\" + account.value);
}

}  // namespace quorvane
