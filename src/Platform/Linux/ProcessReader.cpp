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
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "Platform/Linux/PidListing.hpp"
#include "Platform/Linux/ProcFiles.hpp"
#include "Platform/Linux/ProcessConnector.hpp"

namespace quorvane {
namespace {

// 100 x CPU seconds / seconds alive, from a stat line's ticks and the boot clock.
double cpuPercent(const procfs::StatFacts& facts, double secondsSinceBoot, long ticksPerSecond) {
    const double perSecond = static_cast<double>(ticksPerSecond);
    const double elapsed = secondsSinceBoot - static_cast<double>(facts.started) / perSecond;
    if (!(elapsed > 0)) return 0;
    return 100.0 * (static_cast<double>(facts.busyTicks) / perSecond) / elapsed;
}

std::string hostName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return buffer;
}

}  // namespace

LinuxProcessReader::LinuxProcessReader()
    : LinuxProcessReader("/proc", secondsSinceBoot, ::getuid(), std::make_unique<KernelProcessEvents>("/proc")) {}

LinuxProcessReader::LinuxProcessReader(std::string root, BootClock bootClock)
    : LinuxProcessReader(std::move(root), std::move(bootClock), ::getuid()) {}

LinuxProcessReader::LinuxProcessReader(std::string root, BootClock bootClock, uid_t ownerUid)
    : LinuxProcessReader(std::move(root), std::move(bootClock), ownerUid, nullptr) {}

LinuxProcessReader::LinuxProcessReader(std::string root, BootClock bootClock, uid_t ownerUid,
                                       std::unique_ptr<ProcessEventSource> events)
    : root_(std::move(root)), bootClock_(std::move(bootClock)), ownerUid_(ownerUid),
      ticksPerSecond_(::sysconf(_SC_CLK_TCK)), events_(std::move(events)) {
    if (ticksPerSecond_ <= 0) ticksPerSecond_ = 100;
    const auto given = procfs::lastPidGivenOut(root_);
    if (given.ok()) lastPidAtMaking_ = given.value;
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

std::uint64_t LinuxProcessReader::ticksNow() const {
    const auto now = bootClock_();
    if (!now.ok() || !std::isfinite(now.value) || now.value < 0) return 0;
    return static_cast<std::uint64_t>(now.value * static_cast<double>(ticksPerSecond_));
}

std::optional<ProcessSighting> LinuxProcessReader::sighting(std::int32_t pid) const {
    auto facts = procfs::statFacts(root_, pid);
    if (!facts.ok()) return std::nullopt;
    latestStarts_[pid] = facts.value.started;
    if (facts.value.ended() || facts.value.kernelThread()) return std::nullopt;
    auto owner = procfs::realUid(root_, pid);
    if (!owner.ok() || owner.value != ownerUid_) return std::nullopt;
    return ProcessSighting{{pid, facts.value.started},
                           procfs::completeImageName(root_, pid, std::move(facts.value.command))};
}

Result<std::vector<ProcessSighting>> LinuxProcessReader::listMatching(const NameFilter& wanted,
                                                                      std::optional<std::int64_t> lastPid) const {
    using Sighted = Result<std::vector<ProcessSighting>>;
    auto listed = procfs::listPidFolders(root_);
    if (!listed.ok()) return Sighted::failure(*listed.error);
    const std::uint64_t listedAt = ticksNow();
    latestStarts_.clear();
    latestStarts_.reserve(listed.value.pids.size());
    // At the first look, what was made since this reader was is left for the next New
    // call to report, as if that look had come at once: a launcher started meanwhile is
    // then watched while it turns into its game. Not across a wrap of the ids.
    const auto madeFrom = std::exchange(lastPidAtMaking_, std::nullopt);
    const bool sinceMaking = madeFrom && lastPid && *lastPid >= *madeFrom;
    std::vector<ProcessSighting> found;
    std::string comm;
    for (const auto pid : listed.value.pids) {
        // One that ends meanwhile has no name and is left out.
        if (!procfs::readComm(root_, pid, comm)) continue;
        const bool wantedNow = wanted(procfs::completeImageName(root_, pid, comm));
        if (!wantedNow && sinceMaking && pid > *madeFrom) continue;
        latestStarts_[pid] = listedAt;
        if (!wantedNow) continue;
        if (auto seen = sighting(pid)) found.push_back(std::move(*seen));
    }
    primed_ = true;
    lastPid_ = lastPidBefore_ = sinceMaking ? madeFrom : lastPid;
    // The events start only now: what came before them needs the next call to list.
    if (sinceMaking) listingOwed_ = true;
    positionOffset_ = listed.value.positionOffset;
    listingsSinceWhole_ = 0;
    return Sighted::success(std::move(found));
}

Result<std::vector<ProcessSighting>> LinuxProcessReader::listNewInWhole(std::optional<std::int64_t> lastPid,
                                                                        bool wrapped) const {
    using Sighted = Result<std::vector<ProcessSighting>>;
    auto listed = procfs::listPidFolders(root_);
    if (!listed.ok()) return Sighted::failure(*listed.error);
    std::unordered_map<std::int32_t, std::uint64_t> before = std::move(latestStarts_);
    latestStarts_.clear();
    latestStarts_.reserve(listed.value.pids.size());
    std::vector<ProcessSighting> found;
    for (const auto pid : listed.value.pids) {
        auto known = before.find(pid);
        // After a wrap, an id at or below the last one given out may be another process's.
        bool same = known != before.end();
        if (same && wrapped && pid <= *lastPid) {
            auto facts = procfs::statFacts(root_, pid);
            same = facts.ok() && facts.value.started <= known->second;
        }
        if (same) {
            latestStarts_.emplace(pid, known->second);
            continue;
        }
        if (auto seen = sighting(pid)) found.push_back(std::move(*seen));
    }
    lastPid_ = lastPidBefore_ = lastPid;
    positionOffset_ = listed.value.positionOffset;
    listingsSinceWhole_ = 0;
    return Sighted::success(std::move(found));
}

namespace {

// The clock of the kernel's process events.
std::uint64_t monotonicNanoseconds() {
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

std::optional<std::int64_t> lastPidOf(const std::string& root) {
    const auto read = procfs::lastPidGivenOut(root);
    return read.ok() ? std::optional<std::int64_t>(read.value) : std::nullopt;
}

}  // namespace

Result<std::vector<ProcessSighting>> LinuxProcessReader::ListNewProcesses(Sightings which,
                                                                          const NameFilter& wanted) const {
    std::lock_guard lock(sightingsMutex_);
    toldEveryChange_ = false;
    if (which == Sightings::Matching || !primed_) {
        // Before the listing: what is made during it is then told after.
        if (events_) events_->start();
        listingOwed_ = false;
        toldSightings_.clear();
        // Read first: a process made during the listing then counts as made after it.
        return listMatching(wanted, lastPidOf(root_));
    }
    if (events_) return listNewTold(events_->take());
    return listNewListed(lastPidOf(root_));
}

Result<std::vector<ProcessSighting>> LinuxProcessReader::listNewListed(std::optional<std::int64_t> lastPid) const {
    using Sighted = Result<std::vector<ProcessSighting>>;
    if (lastPid && lastPid == lastPid_) return Sighted::success({});
    // Without the kernel's count every poll lists the whole folder; a wrap cannot be
    // told then, and an id given out again is seen only for a game's own process.
    const bool counted = lastPid && lastPid_;
    const bool wrapped = counted && *lastPid < *lastPid_;
    if (!counted || wrapped || !positionOffset_ || ++listingsSinceWhole_ >= kListingsPerWholePass)
        return listNewInWhole(lastPid, wrapped);
    // From the id after the one given out before the previous call: a process whose id
    // was given out just before that call may have been listed only after it.
    const auto first = static_cast<std::int32_t>(std::max<std::int64_t>(1, *lastPidBefore_ + 1));
    const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(*lastPid, INT32_MAX));
    auto listed = procfs::listPidFoldersBetween(root_, first, last, *positionOffset_);
    if (!listed.ok()) return listNewInWhole(lastPid, false);
    std::vector<ProcessSighting> found;
    for (const auto pid : listed.value) {
        if (latestStarts_.count(pid) != 0) continue;
        if (auto seen = sighting(pid)) found.push_back(std::move(*seen));
    }
    lastPidBefore_ = lastPid_;
    lastPid_ = lastPid;
    return Sighted::success(std::move(found));
}

Result<std::vector<ProcessSighting>> LinuxProcessReader::listNewTold(const ProcessEvents& told) const {
    using Sighted = Result<std::vector<ProcessSighting>>;
    const bool complete = told.complete && !listingOwed_;
    if (!complete) toldSightings_.clear();
    // Nothing was made, so the last id given out has not moved either.
    if (complete && told.events.empty()) {
        lastPidBefore_ = lastPid_;
        toldEveryChange_ = true;
        return Sighted::success({});
    }
    auto found = sightingsOf(told.events);
    // Kept for a listing after lost events; a process made since is told next time.
    const auto lastPid = lastPidOf(root_);
    if (complete) {
        // After a wrap of the ids the count waits for that listing, which then looks at
        // the whole table.
        if (!lastPid || !lastPid_ || *lastPid >= *lastPid_) {
            lastPidBefore_ = lastPid_;
            lastPid_ = lastPid;
        }
        toldEveryChange_ = true;
        return Sighted::success(std::move(found));
    }
    // Some were lost: the listing finds what they would have told (the processes the
    // events named are known by now, so none is reported twice).
    auto listed = listNewListed(lastPid);
    listingOwed_ = !listed.ok();
    if (listed.ok()) std::move(listed.value.begin(), listed.value.end(), std::back_inserter(found));
    return Sighted::success(std::move(found));
}

std::vector<ProcessSighting> LinuxProcessReader::sightingsOf(const std::vector<ProcessEvent>& events) const {
    // In id order, whether to read each: for one made only when the listing did not
    // find it already, for one that changed unless it was read after the change.
    struct Named {
        bool changed = false;
        std::uint64_t changedAt = 0;
    };
    std::map<std::int32_t, Named> named;
    for (const auto& event : events) {
        switch (event.kind) {
            case ProcessEvent::Kind::Made: named.try_emplace(event.pid); break;
            case ProcessEvent::Kind::Changed: {
                auto& change = named[event.pid];
                // One change of unknown time needs the read, whatever the others' times.
                const bool unknown = event.at == 0 || (change.changed && change.changedAt == 0);
                change.changedAt = unknown ? 0 : std::max(change.changedAt, event.at);
                change.changed = true;
                break;
            }
            case ProcessEvent::Kind::Ended:
                named.erase(event.pid);
                latestStarts_.erase(event.pid);
                toldSightings_.erase(event.pid);
                break;
        }
    }
    std::vector<ProcessSighting> found;
    for (const auto& [pid, name] : named) {
        const auto told = toldSightings_.find(pid);
        if (!name.changed) {
            // A process made just before the listing is told after it; a later one under
            // the id started later than the listing found it.
            const auto known = latestStarts_.find(pid);
            if (known != latestStarts_.end()) {
                auto facts = procfs::statFacts(root_, pid);
                if (!facts.ok() || facts.value.started <= known->second) continue;
            }
        } else if (told != toldSightings_.end() && name.changedAt != 0 && told->second.readAt > name.changedAt) {
            continue;
        }
        const std::uint64_t readAt = monotonicNanoseconds();
        auto seen = sighting(pid);
        if (!seen) continue;
        // Read after it changed, before that was told.
        if (told != toldSightings_.end() && told->second.sighting == *seen) {
            told->second.readAt = readAt;
            continue;
        }
        toldSightings_.insert_or_assign(pid, ToldSighting{*seen, readAt});
        found.push_back(std::move(*seen));
    }
    return found;
}

bool LinuxProcessReader::reportedEveryChange() const {
    std::lock_guard lock(sightingsMutex_);
    return toldEveryChange_;
}

void LinuxProcessReader::endSightings() const {
    std::lock_guard lock(sightingsMutex_);
    if (events_) events_->stop();
    primed_ = false;
    toldEveryChange_ = false;
}

std::optional<std::string> LinuxProcessReader::QueryRunningName(ProcessStart process) const {
    auto facts = procfs::statFacts(root_, process.pid);
    if (!facts.ok() || facts.value.started != process.startTime || facts.value.ended()) return std::nullopt;
    return procfs::completeImageName(root_, process.pid, std::move(facts.value.command));
}

Result<std::string> LinuxProcessReader::QueryName(ProcessHandle process) const {
    return procfs::imageName(root_, process.pid);
}

Result<std::string> LinuxProcessReader::QueryExePath(ProcessHandle process) const {
    std::string link = folder(process) + "/exe";
    char buffer[PATH_MAX];
    ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (length < 0) return Result<std::string>::failure("readlink " + link + ": " + std::strerror(errno));
    if (static_cast<std::size_t>(length) == sizeof buffer)
        return Result<std::string>::failure("readlink " + link + ": path too long");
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
    auto facts = procfs::statFacts(root_, process.pid);
    if (!facts.ok()) return Result<double>::failure(*facts.error);
    auto now = bootClock_();
    if (!now.ok()) return Result<double>::failure(*now.error);
    return Result<double>::success(cpuPercent(facts.value, now.value, ticksPerSecond_));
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

Result<std::string> LinuxProcessReader::userText(uid_t uid, const std::string& host) const {
    auto account = accountName(uid);
    // Only the name lookup failed: a lone backslash, as the port promises.
    if (!account.ok()) return Result<std::string>::failure(*account.error, "\\");
    return Result<std::string>::success(host + "\\" + account.value);
}

Result<std::string> LinuxProcessReader::QueryUser(ProcessHandle process) const {
    auto uid = procfs::realUid(root_, process.pid);
    if (!uid.ok()) return Result<std::string>::failure(*uid.error);
    return userText(uid.value, hostName());
}

Result<std::vector<BusyProcess>> LinuxProcessReader::ListBusyProcesses(double minimumCpu) const {
    using Busy = Result<std::vector<BusyProcess>>;
    auto pids = procfs::listPids(root_);
    if (!pids.ok()) return Busy::failure(*pids.error);
    auto now = bootClock_();
    if (!now.ok()) return Busy::success({});
    const std::string host = hostName();
    std::vector<BusyProcess> busy;
    for (const auto pid : pids.value) {
        // A process that ends meanwhile fails a read and is left out.
        auto facts = procfs::statFacts(root_, pid);
        if (!facts.ok()) continue;
        const double cpu = cpuPercent(facts.value, now.value, ticksPerSecond_);
        if (!std::isfinite(cpu) || cpu < minimumCpu) continue;
        auto owner = procfs::realUid(root_, pid);
        if (!owner.ok() || owner.value != ownerUid_) continue;
        auto path = QueryExePath({pid});
        busy.push_back({pid, procfs::completeImageName(root_, pid, std::move(facts.value.command)),
                        std::move(path.value), cpu, userText(owner.value, host).value});
    }
    return Busy::success(std::move(busy));
}

}  // namespace quorvane
