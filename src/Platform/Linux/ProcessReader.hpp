#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "Platform/Linux/ProcessEvents.hpp"
#include "Platform/ProcessReader.hpp"

namespace quorvane {

// Reads the process table from a /proc tree (the real one, or a test's fake tree).
class LinuxProcessReader final : public ProcessReader {
public:
    // Seconds since boot, on the clock that process start times count on.
    using BootClock = std::function<Result<double>()>;
    static Result<double> secondsSinceBoot();

    // The machine's /proc, told what is new by the kernel's process events where this
    // process may hear them (KernelProcessEvents), listed for it everywhere else.
    LinuxProcessReader();
    // A /proc tree (the real one, or a test's fake tree), listed for what is new.
    explicit LinuxProcessReader(std::string root, BootClock bootClock = secondsSinceBoot);
    // Lists the processes of `ownerUid` instead of our own real uid's (tests).
    LinuxProcessReader(std::string root, BootClock bootClock, uid_t ownerUid);
    // Told what is new by `events`, listed for it whenever they are not complete.
    LinuxProcessReader(std::string root, BootClock bootClock, uid_t ownerUid,
                       std::unique_ptr<ProcessEventSource> events);
    Result<std::vector<ProcessHandle>> ListProcesses() const override;
    Result<std::string> QueryName(ProcessHandle process) const override;
    Result<std::string> QueryExePath(ProcessHandle process) const override;
    // The `exe` link's target and `path` are the same file (device and inode).
    Result<bool> runsExecutable(ProcessHandle process, const std::string& path) const override;
    // The 22nd field of stat: clock ticks since boot.
    Result<std::uint64_t> QueryStartTime(ProcessHandle process) const override;
    Result<double> QueryCPUUsage(ProcessHandle process) const override;
    Result<std::string> QueryUser(ProcessHandle process) const override;
    // Only the stat file of each process first; the owner, name, path and user only of
    // those busy enough, each file opened once.
    Result<std::vector<BusyProcess>> ListBusyProcesses(double minimumCpu) const override;
    // New: nothing but the last process id given out (the fifth field of loadavg) when
    // it has not moved; otherwise the folders from the id given out before the previous
    // call up, read from their place in the listing, with a whole listing on a wrap of
    // the ids and every kListingsPerWholePass listings (ids missed by a race, and ended
    // processes forgotten). Each new process's stat file is read, its status file only
    // when it is running and no kernel thread. Matching reads only `comm` of a process
    // whose name the filter does not take; at the first call, those of them made since
    // the reader was are left to the next New call. With events, a Matching call starts
    // them and New reads only the processes they name (again for one that changed), and
    // reads nothing at all when they tell nothing; a call whose events are not complete
    // lists as above as well.
    Result<std::vector<ProcessSighting>> ListNewProcesses(Sightings which, const NameFilter& wanted) const override;
    // After a New call whose events were complete.
    bool reportedEveryChange() const override;
    void endSightings() const override;
    // From the stat file alone (and cmdline for a cut name).
    std::optional<std::string> QueryRunningName(ProcessStart process) const override;

    static constexpr int kListingsPerWholePass = 300;

private:
    std::string folder(ProcessHandle process) const;
    Result<std::string> accountName(uid_t uid) const;
    // "host\account" for the survey; a lone backslash when only the name lookup fails.
    Result<std::string> userText(uid_t uid, const std::string& host) const;
    std::uint64_t ticksNow() const;
    Result<std::vector<ProcessSighting>> listMatching(const NameFilter& wanted,
                                                      std::optional<std::int64_t> lastPid) const;
    Result<std::vector<ProcessSighting>> listNewInWhole(std::optional<std::int64_t> lastPid, bool wrapped) const;
    // The folders of the ids given out since the call before the previous one.
    Result<std::vector<ProcessSighting>> listNewListed(std::optional<std::int64_t> lastPid) const;
    Result<std::vector<ProcessSighting>> listNewTold(const ProcessEvents& told) const;
    // The processes the events name, each read once: a process made since the last
    // listing, or one that changed.
    std::vector<ProcessSighting> sightingsOf(const std::vector<ProcessEvent>& events) const;
    // A process first seen now, when it is ours and still running.
    std::optional<ProcessSighting> sighting(std::int32_t pid) const;

    std::string root_;
    BootClock bootClock_;
    uid_t ownerUid_;
    long ticksPerSecond_;
    // Account names do not change while we run; a survey asks for the same few many times.
    mutable std::mutex accountsMutex_;
    mutable std::map<uid_t, std::string> accounts_;
    // What the sightings learnt, for every process id listed: the start time read, or
    // for one whose start was not read, the clock at the listing that found it (no
    // earlier than its start), so a later process under the id tells itself by a later
    // start.
    mutable std::mutex sightingsMutex_;
    mutable std::unordered_map<std::int32_t, std::uint64_t> latestStarts_;
    mutable bool primed_ = false;
    // The last process id given out when the reader was made, where loadavg tells it;
    // spent by the first look.
    mutable std::optional<std::int64_t> lastPidAtMaking_;
    // The last process id given out at the last call and at the one before.
    mutable std::optional<std::int64_t> lastPid_;
    mutable std::optional<std::int64_t> lastPidBefore_;
    mutable std::optional<long> positionOffset_;
    mutable int listingsSinceWhole_ = 0;
    std::unique_ptr<ProcessEventSource> events_;
    mutable bool toldEveryChange_ = false;
    // A listing after lost events failed: the next call lists again.
    mutable bool listingOwed_ = false;
    // What the events' sightings reported of each process and when it was read, so that
    // a change told after that read saw it reads and reports nothing more; forgotten
    // whenever events were lost.
    struct ToldSighting {
        ProcessSighting sighting;
        std::uint64_t readAt = 0;
    };
    mutable std::unordered_map<std::int32_t, ToldSighting> toldSightings_;
};

}  // namespace quorvane
