#pragma once
// Fakes of every port, bundled like the real Platform. Each fake records what it was
// asked and answers from plain data the test sets.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PipeName.hpp"
#include "Platform/Platform.hpp"

namespace quorvane::testing {

// Thrown by FakeProcessExit::exitNow so a test can see an exit without ending the process.
struct ExitRequested : std::runtime_error {
    explicit ExitRequested(int s) : std::runtime_error("exit " + std::to_string(s)), status(s) {}
    int status;
};

class FakeBatteryReader final : public BatteryReader {
public:
    BatteryList ListBatteries() const override {
        std::lock_guard lock(mutex_);
        ++calls_;
        return list_;
    }
    void set(BatteryList list) {
        std::lock_guard lock(mutex_);
        list_ = std::move(list);
    }
    int calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    mutable int calls_ = 0;
    BatteryList list_;
};

// Where the fake launcher's executable puts the overlay Quorvane starts.
inline constexpr const char* kFakeOverlayPath = "/opt/quorvane/Overlay.exe";

struct FakeProcess {
    std::int32_t pid = 0;
    Result<std::string> name;
    Result<std::string> exePath;
    Result<double> cpu;
    Result<std::string> user;
    std::uint64_t startTime = 0;
    // Ended, not yet reaped: still in the table.
    bool zombie = false;
};

class FakeProcessReader final : public ProcessReader {
public:
    std::vector<FakeProcess> processes;
    Error listError;

    Result<std::vector<ProcessHandle>> ListProcesses() const override {
        if (listError) return Result<std::vector<ProcessHandle>>::failure(*listError);
        std::vector<ProcessHandle> handles;
        for (const auto& p : processes) handles.push_back({p.pid});
        return Result<std::vector<ProcessHandle>>::success(handles);
    }
    // Fails, as for a process that has ended, for an id not in the table.
    Result<std::string> QueryName(ProcessHandle h) const override {
        ++nameQueries;
        if (onNameQuery) onNameQuery(h.pid);
        for (const auto& p : processes)
            if (p.pid == h.pid) return p.name;
        return Result<std::string>::failure("no process " + std::to_string(h.pid));
    }
    // Called as each name is asked for, before it is read: a test gives an id to
    // another process there.
    std::function<void(std::int32_t pid)> onNameQuery;
    // The table's processes not in the previous call's table count as new; with
    // `tellsEveryChange`, so do those whose name changed since.
    Result<std::vector<ProcessSighting>> ListNewProcesses(Sightings which, const NameFilter& wanted) const override {
        ++listings;
        toldEveryChange_ = false;
        if (listError) return Result<std::vector<ProcessSighting>>::failure(*listError);
        const bool whole = which == Sightings::Matching || !primed_;
        std::map<ProcessStart, std::string> table;
        std::vector<ProcessSighting> found;
        for (const auto& p : processes) {
            const ProcessStart start{p.pid, p.startTime};
            const std::string name = p.name.ok() ? p.name.value : std::string();
            const auto before = sighted_.find(start);
            const bool renamed = before != sighted_.end() && before->second != name;
            table.emplace(start, name);
            if (p.zombie || !p.name.ok()) continue;
            if (whole ? wanted(name) : before == sighted_.end() || (tellsEveryChange && renamed))
                found.push_back({start, name});
        }
        sighted_ = std::move(table);
        primed_ = true;
        toldEveryChange_ = !whole && tellsEveryChange;
        return Result<std::vector<ProcessSighting>>::success(found);
    }
    bool reportedEveryChange() const override { return toldEveryChange_; }
    // New calls report every change of name, and say so.
    bool tellsEveryChange = false;
    void endSightings() const override {
        ++endedSightings;
        primed_ = false;
    }
    mutable int endedSightings = 0;
    bool imagesChangeInPlace() const override { return imagesChange; }
    bool imagesChange = true;
    std::optional<std::string> QueryRunningName(ProcessStart start) const override {
        ++runningNameQueries;
        for (const auto& p : processes)
            if (p.pid == start.pid && p.startTime == start.startTime && !p.zombie && p.name.ok()) return p.name.value;
        return std::nullopt;
    }
    // QueryName, QueryRunningName and ListNewProcesses calls so far.
    mutable int nameQueries = 0;
    mutable int runningNameQueries = 0;
    mutable int listings = 0;
    Result<std::string> QueryExePath(ProcessHandle h) const override { return find(h).exePath; }
    // Fails, as for a process that has ended, for an id not in the table.
    Result<std::uint64_t> QueryStartTime(ProcessHandle h) const override {
        for (const auto& p : processes)
            if (p.pid == h.pid) return Result<std::uint64_t>::success(p.startTime);
        return Result<std::uint64_t>::failure("no process " + std::to_string(h.pid));
    }
    Result<double> QueryCPUUsage(ProcessHandle h) const override { return find(h).cpu; }
    Result<std::string> QueryUser(ProcessHandle h) const override { return find(h).user; }

private:
    mutable std::map<ProcessStart, std::string> sighted_;
    mutable bool primed_ = false;
    mutable bool toldEveryChange_ = false;
    const FakeProcess& find(ProcessHandle h) const {
        for (const auto& p : processes)
            if (p.pid == h.pid) return p;
        throw std::logic_error("unknown pid " + std::to_string(h.pid));
    }
};

struct StartCall {
    std::string program;
    std::vector<std::string> arguments;
    bool inheritsStreams = false;
    // Set for a start as recorded.
    std::optional<std::string> workingFolder;
};

class FakeLauncher final : public ProcessLauncher {
public:
    std::vector<StartCall> starts;
    // Programs whose start fails, with the failure's text.
    std::map<std::string, std::string> failingPrograms;
    Result<std::string> executable = Result<std::string>::success("/opt/quorvane/quorvane");
    std::vector<std::string> arguments;

    Error startDetached(const std::string& program, const std::vector<std::string>& args) override {
        return record(program, args, false);
    }
    // What an identified start reports it started.
    ProcessIdentity startedIdentity{4000, 7};
    Result<ProcessIdentity> startDetachedIdentified(const std::string& program,
                                                    const std::vector<std::string>& args) override {
        if (auto error = record(program, args, false)) return Result<ProcessIdentity>::failure(*error);
        return Result<ProcessIdentity>::success(startedIdentity);
    }
    Error startInheritingStreams(const std::string& program, const std::vector<std::string>& args) override {
        return record(program, args, true);
    }
    std::optional<StartFailure> startAsRecorded(const std::string& program, const LaunchRecord& launch) override {
        auto error = record(program, launch.arguments, false, launch.workingFolder);
        if (!error) return std::nullopt;
        return StartFailure{*error, elevatedPrograms.count(program) != 0};
    }
    Result<std::string> ownExecutablePath() const override { return executable; }
    std::vector<std::string> ownArguments() const override { return arguments; }
    // Failing programs (of `failingPrograms`) whose start needs elevation.
    std::set<std::string> elevatedPrograms;

private:
    Error record(const std::string& program, const std::vector<std::string>& args, bool inherits,
                 std::optional<std::string> folder = std::nullopt) {
        std::lock_guard lock(mutex_);
        starts.push_back({program, args, inherits, std::move(folder)});
        auto failing = failingPrograms.find(program);
        if (failing != failingPrograms.end()) return failing->second;
        return std::nullopt;
    }
    std::mutex mutex_;
};

// How one fake process answers being closed.
struct FakeClosing {
    // Never ends when asked, only by force.
    bool ignoresAsk = false;
    // How many looks after the ask it still runs.
    int looksBeforeEnd = 0;
    // Its start mark; a test changes it to give the id to a new process.
    std::uint64_t started = 1;
    std::optional<LaunchRecord> launch;
};

// Ends the processes of the fake process reader's table (`table`, set by FakePlatform).
class FakeKiller final : public ProcessKiller {
public:
    std::vector<std::string> killedNames;
    // Every id terminate was asked for, and the identities it ended.
    std::vector<std::int32_t> terminatedPids;
    std::vector<ProcessIdentity> terminated;
    // Called in terminate before the identity is compared with the table.
    std::function<void()> beforeTerminate;
    std::map<std::string, std::string> failingNames;
    std::optional<TerminateFailure> terminateFailure;

    const FakeProcessReader* table = nullptr;
    std::map<std::int32_t, FakeClosing> closing;
    std::set<std::int32_t> endedPids;
    // Every identity asked or forced, in order.
    std::vector<ProcessIdentity> asked, forced;
    Error askError, listError;
    // Called after each ask, before any look.
    std::function<void()> afterAsk;
    int looks = 0;

    Error killByImageName(const std::string& name) override {
        killedNames.push_back(name);
        auto failing = failingNames.find(name);
        if (failing != failingNames.end()) return failing->second;
        return std::nullopt;
    }
    // Like the real killers, ends nothing when the table's process of that id has another
    // start time (or is gone): that fails at Open.
    std::optional<TerminateFailure> terminate(const ProcessIdentity& process) override {
        terminatedPids.push_back(process.pid);
        if (beforeTerminate) beforeTerminate();
        if (table != nullptr) {
            auto now = table->QueryStartTime({process.pid});
            if (!now.ok() || now.value != process.started)
                return TerminateFailure{TerminateStep::Open, "process " + std::to_string(process.pid) + " has ended"};
        }
        if (!terminateFailure) terminated.push_back(process);
        return terminateFailure;
    }
    Result<std::vector<ProcessIdentity>> ownProcessesNamed(const std::string& imageName) override {
        if (listError) return Result<std::vector<ProcessIdentity>>::failure(*listError);
        std::vector<ProcessIdentity> found;
        if (table != nullptr)
            for (const auto& p : table->processes)
                if (p.name.ok() && p.name.value == imageName && !endedPids.count(p.pid))
                    found.push_back({p.pid, closing[p.pid].started});
        return Result<std::vector<ProcessIdentity>>::success(found);
    }
    bool hasEnded(const ProcessIdentity& process) override {
        ++looks;
        if (endedPids.count(process.pid) || closing[process.pid].started != process.started) return true;
        auto& how = closing[process.pid];
        if (!wasAsked(process) || how.ignoresAsk) return false;
        if (how.looksBeforeEnd-- > 0) return false;
        endedPids.insert(process.pid);
        return true;
    }
    Error askToClose(const std::vector<ProcessIdentity>& processes) override {
        asked.insert(asked.end(), processes.begin(), processes.end());
        if (afterAsk) afterAsk();
        return askError;
    }
    Error forceClose(const std::vector<ProcessIdentity>& processes) override {
        forced.insert(forced.end(), processes.begin(), processes.end());
        for (const auto& process : processes)
            if (closing[process.pid].started == process.started) endedPids.insert(process.pid);
        return std::nullopt;
    }
    Result<LaunchRecord> launchRecord(const ProcessIdentity& process) override {
        auto& how = closing[process.pid];
        if (!how.launch) return Result<LaunchRecord>::failure("no command line for " + std::to_string(process.pid));
        return Result<LaunchRecord>::success(*how.launch);
    }

    // The table's names of the asked (or forced) processes, in order.
    std::vector<std::string> askedNames() const { return namesOf(asked); }
    std::vector<std::string> forcedNames() const { return namesOf(forced); }

private:
    std::vector<std::string> namesOf(const std::vector<ProcessIdentity>& processes) const {
        std::vector<std::string> names;
        for (const auto& process : processes)
            for (const auto& p : table->processes)
                if (p.pid == process.pid && p.name.ok()) names.push_back(p.name.value);
        return names;
    }
    bool wasAsked(const ProcessIdentity& process) const {
        for (const auto& one : asked)
            if (one == process) return true;
        return false;
    }
};

class FakePipeConnection final : public PipeConnection {
public:
    explicit FakePipeConnection(std::vector<std::string>& sink, std::mutex& mutex, const std::atomic<bool>& broken)
        : sink_(sink), mutex_(mutex), broken_(broken) {}
    Error write(std::string_view bytes) override {
        if (broken_) return std::string("broken pipe");
        std::lock_guard lock(mutex_);
        sink_.emplace_back(bytes);
        return std::nullopt;
    }

private:
    std::vector<std::string>& sink_;
    std::mutex& mutex_;
    const std::atomic<bool>& broken_;
};

class FakePipeClient final : public PipeClient {
public:
    Error openError;
    std::atomic<bool> broken{false};
    std::vector<std::string> opened;
    std::vector<std::int32_t> serverPids;

    Result<std::unique_ptr<PipeConnection>> open(const std::string& name, std::int32_t serverPid) override {
        opened.push_back(name);
        serverPids.push_back(serverPid);
        if (openError) return Result<std::unique_ptr<PipeConnection>>::failure(*openError);
        return Result<std::unique_ptr<PipeConnection>>::success(
            std::make_unique<FakePipeConnection>(writes_, mutex_, broken));
    }
    std::vector<std::string> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> writes_;
};

// Serves names in memory: `connect` plays a client of a served name. `serveError`, when
// set, is the failure of every serve.
class FakePipeServer final : public PipeServer {
public:
    Error serveError;

    Result<std::unique_ptr<ServedPipe>> serve(const std::string& name, LeftoverSocket,
                                              std::function<void()> onConnection) override {
        using Served = Result<std::unique_ptr<ServedPipe>>;
        if (serveError) return Served::failure(*serveError);
        std::lock_guard lock(mutex_);
        if (served_.count(name) != 0) return Served::failure(servedAlreadyText(name));
        served_[name] = std::move(onConnection);
        return Served::success(std::make_unique<ServedName>(*this, name));
    }
    // False when nobody serves `name`.
    bool connect(const std::string& name) {
        std::function<void()> callback;
        {
            std::lock_guard lock(mutex_);
            auto found = served_.find(name);
            if (found == served_.end()) return false;
            callback = found->second;
        }
        callback();
        return true;
    }

private:
    class ServedName final : public ServedPipe {
    public:
        ServedName(FakePipeServer& server, std::string name) : server_(server), name_(std::move(name)) {}
        ~ServedName() override {
            std::lock_guard lock(server_.mutex_);
            server_.served_.erase(name_);
        }

    private:
        FakePipeServer& server_;
        std::string name_;
    };

    std::mutex mutex_;
    std::map<std::string, std::function<void()>> served_;
};

// Files in memory, keyed by path exactly as given.
class MemoryFileSystem final : public FileSystem {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, unsigned> permissions;
    // Paths whose read, write or status fails with the given text.
    std::map<std::string, std::string> unreadable, unwritable, unstatable;
    int writes = 0;
    // Folders created, in order; a folder listed in `unwritable` fails.
    std::vector<std::string> folders;
    int appends = 0;
    // Folders cleaned of leftover temp files, in order; one listed in `unwritable` fails.
    std::vector<std::string> cleanedFolders;
    // Called before every replace, with what is about to be written.
    std::function<void(const std::string&, const std::string&)> beforeWrite;
    // Called before every append, with its path.
    std::function<void(const std::string&)> beforeAppend;

    Result<std::string> readWhole(const std::string& path) const override {
        if (auto bad = unreadable.find(path); bad != unreadable.end()) return Result<std::string>::failure(bad->second);
        auto found = files.find(path);
        if (found == files.end()) return Result<std::string>::failure("open " + path + ": no such file or directory");
        return Result<std::string>::success(found->second);
    }
    Error replaceWhole(const std::string& path, const std::string& content) override {
        if (beforeWrite) beforeWrite(path, content);
        if (auto bad = unwritable.find(path); bad != unwritable.end()) return bad->second;
        ++writes;
        if (!files.count(path)) permissions[path] = 0644;
        files[path] = content;
        return std::nullopt;
    }
    // Paths another user could have changed, with the refusal's text.
    std::map<std::string, std::string> untrusted;
    Error changedOnlyByTrusted(const std::string& path) const override {
        if (auto bad = untrusted.find(path); bad != untrusted.end()) return bad->second;
        return std::nullopt;
    }
    Result<unsigned> writtenFileMode(const std::string& path) override {
        if (auto bad = unwritable.find(path); bad != unwritable.end()) return Result<unsigned>::failure(bad->second, 0);
        auto found = permissions.find(path);
        return Result<unsigned>::success(files.count(path) && found != permissions.end() ? found->second : 0644);
    }
    Result<FileStatus> status(const std::string& path) const override {
        if (auto bad = unstatable.find(path); bad != unstatable.end())
            return Result<FileStatus>::failure(bad->second, FileStatus::Unknown);
        return Result<FileStatus>::success(files.count(path) ? FileStatus::Exists : FileStatus::Missing);
    }
    Error createEmpty(const std::string& path, unsigned bits) override {
        if (auto bad = unwritable.find(path); bad != unwritable.end()) return bad->second;
        files[path] = "";
        permissions[path] = bits;
        return std::nullopt;
    }
    Error rename(const std::string& from, const std::string& to) override {
        auto found = files.find(from);
        if (found == files.end()) return "rename " + from + ": no such file or directory";
        files[to] = found->second;
        files.erase(found);
        return std::nullopt;
    }
    Error createFolders(const std::string& path) override {
        if (auto bad = unwritable.find(path); bad != unwritable.end()) return bad->second;
        folders.push_back(path);
        return std::nullopt;
    }
    Error appendTo(const std::string& path, const std::string& bytes) override {
        if (beforeAppend) beforeAppend(path);
        if (auto bad = unwritable.find(path); bad != unwritable.end()) return bad->second;
        ++appends;
        if (!files.count(path)) permissions[path] = 0644;
        files[path] += bytes;
        return std::nullopt;
    }
    // The files directly inside `path`; a folder exists when some file lies in it.
    Result<std::vector<std::string>> listFolder(const std::string& path) const override {
        std::vector<std::string> names;
        const std::string prefix = path + "/";
        for (const auto& [name, content] : files)
            if (name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) == std::string::npos)
                names.push_back(name.substr(prefix.size()));
        if (names.empty())
            return Result<std::vector<std::string>>::failure("opendir " + path + ": no such file or directory");
        return Result<std::vector<std::string>>::success(names);
    }
    Error removeLeftoverTempFiles(const std::string& folder) override {
        cleanedFolders.push_back(folder);
        if (auto bad = unwritable.find(folder); bad != unwritable.end()) return bad->second;
        return std::nullopt;
    }
};

class CapturingConsole final : public Console {
public:
    void out(std::string_view text) override {
        std::lock_guard lock(mutex_);
        out_.append(text);
    }
    void err(std::string_view text) override {
        std::lock_guard lock(mutex_);
        err_.append(text);
    }
    std::string outText() const {
        std::lock_guard lock(mutex_);
        return out_;
    }
    std::string errText() const {
        std::lock_guard lock(mutex_);
        return err_;
    }

private:
    mutable std::mutex mutex_;
    std::string out_, err_;
};

class FixedClock final : public Clock {
public:
    std::tm now{};
    FixedClock() {
        now.tm_year = 2026 - 1900;
        now.tm_mon = 11;
        now.tm_mday = 30;
        now.tm_hour = 9;
        now.tm_min = 5;
        now.tm_sec = 7;
    }
    std::tm localNow() const override { return now; }
    std::int64_t secondsSinceEpoch() const override { return epochSeconds; }
    std::int64_t monotonicSeconds() const override { return steadySeconds; }
    // 2026-12-30 09:05:07 UTC.
    std::atomic<std::int64_t> epochSeconds{1798621507};
    std::atomic<std::int64_t> steadySeconds{5000};
};

class FakeProcessExit final : public ProcessExit {
public:
    [[noreturn]] void exitNow(int status) override { throw ExitRequested(status); }
};

// All fakes together; `ports()` gives the Platform the code under test takes.
struct FakePlatform {
    FakeBatteryReader battery;
    FakeProcessReader processes;
    FakeLauncher launcher;
    FakeKiller killer;
    FakePipeClient pipe;
    FakePipeServer pipeServer;
    MemoryFileSystem files;
    CapturingConsole console;
    FixedClock clock;
    FakeProcessExit processExit;

    FakePlatform() { killer.table = &processes; }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    Platform ports() {
        return Platform{battery, processes, launcher, killer, pipe, pipeServer, files, console, clock, processExit};
    }
};

}  // namespace quorvane::testing
