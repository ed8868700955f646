#include "Platform/Linux/ProcessSampler.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <memory>
#include <set>

#include "Platform/Linux/ProcFiles.hpp"

namespace quorvane {
namespace {

// Fields of stat counted from the state (the one after the command), 0-based.
constexpr std::size_t kFlagsField = 6;
constexpr std::size_t kUtimeField = 11;
constexpr std::size_t kStimeField = 12;
constexpr std::size_t kStarttimeField = 19;
constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
// A process that has run is looked at for newly opened GPU files at most this often.
constexpr std::chrono::seconds kRescanEvery{60};
// A process that neither ran nor woke since it was last read is read again only after
// this long (in between, a sample gives its figures as last read): most of a table
// sleeps, and its counters only grow, so the deltas over minutes stay whole.
constexpr std::chrono::seconds kQuietRereadEvery{12};

template <class Number>
bool parseNumber(std::string_view text, Number& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (!folder) return names;
    while (const dirent* entry = ::readdir(folder.get())) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

std::string firstLine(const std::string& path) {
    auto text = procfs::readFile(path);
    if (!text.ok()) return {};
    return text.value.substr(0, text.value.find('\n'));
}

std::optional<std::string> linkTarget(const std::string& path) {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) == buffer.size()) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

bool isCardName(std::string_view name) {
    unsigned number = 0;
    return name.starts_with("card") && parseNumber(name.substr(4), number);
}

// The device nodes (card1, renderD129) of the discrete GPUs that are powered up: on a
// machine with a GPU that started the display (boot_vga 1), every other GPU is a
// discrete one. runtime_status is the power core's word, read without resuming it.
struct DiscreteGpus {
    bool any = false;  // any GPU at all: without one no process's files need a look
    bool awake = false;
    std::set<std::string> awakeNodes;
};

DiscreteGpus readDiscreteGpus(const std::string& sysRoot) {
    const std::string drm = sysRoot + "/class/drm/";
    std::vector<std::string> cards;
    bool hasBootGpu = false;
    DiscreteGpus gpus;
    for (const auto& name : folderEntries(drm)) {
        if (!isCardName(name)) continue;
        gpus.any = true;
        if (firstLine(drm + name + "/device/boot_vga") == "1") hasBootGpu = true;
        else cards.push_back(name);
    }
    if (!hasBootGpu) return gpus;
    for (const auto& card : cards) {
        const std::string device = drm + card + "/device/";
        if (firstLine(device + "power/runtime_status") != "active") continue;
        gpus.awake = true;
        for (const auto& node : folderEntries(device + "drm")) gpus.awakeNodes.insert(node);
    }
    return gpus;
}

// A small /proc file in one read into `buffer` (a procfs file gives all it has to the
// first read); empty when it cannot be read.
template <std::size_t N>
std::string_view readSmall(const std::string& path, std::array<char, N>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    ssize_t got = 0;
    do got = ::read(fd, buffer.data(), buffer.size());
    while (got < 0 && errno == EINTR);
    ::close(fd);
    return got > 0 ? std::string_view(buffer.data(), static_cast<std::size_t>(got)) : std::string_view();
}

struct StatFigures {
    bool kernelThread = false;
    bool gone = false;  // zombie or dead: nothing left to measure
    std::uint64_t ticks = 0;
    std::uint64_t startTime = 0;
};

std::optional<StatFigures> readStat(const std::string& folder) {
    std::array<char, 1024> buffer{};
    const auto fields = procfs::statFieldsAfterCommand(readSmall(folder + "/stat", buffer));
    if (fields.size() <= kStarttimeField || fields[0].empty()) return std::nullopt;
    unsigned long flags = 0;
    std::uint64_t utime = 0;
    std::uint64_t stime = 0;
    StatFigures figures;
    if (!parseNumber(fields[kFlagsField], flags) || !parseNumber(fields[kUtimeField], utime) ||
        !parseNumber(fields[kStimeField], stime) || !parseNumber(fields[kStarttimeField], figures.startTime))
        return std::nullopt;
    figures.kernelThread = (flags & kKernelThreadFlag) != 0;
    figures.gone = fields[0].front() == 'Z' || fields[0].front() == 'X';
    figures.ticks = utime + stime;
    return figures;
}

// The third figure of schedstat: how many times the main thread was put on a processor.
std::optional<std::uint64_t> readWakeups(const std::string& folder) {
    std::array<char, 128> buffer{};
    std::string_view rest = readSmall(folder + "/schedstat", buffer);
    for (int skip = 0; skip < 2; ++skip) {
        const auto blank = rest.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(blank + 1);
    }
    rest = rest.substr(0, rest.find_first_of(" \n"));
    std::uint64_t count = 0;
    if (!parseNumber(rest, count)) return std::nullopt;
    return count;
}

// The summed busy time of a DRM client's engines from an fdinfo text, with its client id;
// none for a file that is not a DRM client with engine times.
struct GpuClient {
    std::uint64_t id = 0;
    std::uint64_t nanoseconds = 0;
};

std::optional<GpuClient> parseGpuClient(std::string_view text) {
    GpuClient client;
    bool hasId = false;
    bool hasEngine = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
        if (key == "drm-client-id") {
            hasId = parseNumber(value, client.id);
        } else if (key.starts_with("drm-engine-") && !key.starts_with("drm-engine-capacity-") &&
                   value.ends_with(" ns")) {
            std::uint64_t busy = 0;
            if (parseNumber(value.substr(0, value.size() - 3), busy)) {
                client.nanoseconds += busy;
                hasEngine = true;
            }
        }
    }
    if (!hasId || !hasEngine) return std::nullopt;
    return client;
}

std::uint64_t ticksToNanoseconds(std::uint64_t ticks, long ticksPerSecond) {
    return ticks * (1'000'000'000ULL / static_cast<std::uint64_t>(ticksPerSecond));
}

// The first line of stat: the whole machine's time per kind, in clock ticks.
bool readMachineTimes(const std::string& procRoot, long ticksPerSecond, ActivitySample& sample) {
    const std::string line = firstLine(procRoot + "/stat");
    if (!line.starts_with("cpu ")) return false;
    std::array<std::uint64_t, 8> kinds{};  // user nice system idle iowait irq softirq steal
    std::string_view rest = std::string_view(line).substr(4);
    for (auto& kind : kinds) {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        if (!parseNumber(rest.substr(0, rest.find(' ')), kind)) return false;
        rest.remove_prefix(std::min(rest.find(' '), rest.size()));
    }
    const std::uint64_t busy = kinds[0] + kinds[1] + kinds[2] + kinds[5] + kinds[6] + kinds[7];
    sample.machineBusyNanoseconds = ticksToNanoseconds(busy, ticksPerSecond);
    sample.machineIdleNanoseconds = ticksToNanoseconds(kinds[3] + kinds[4], ticksPerSecond);
    return true;
}

}  // namespace

LinuxProcessSampler::LinuxProcessSampler(std::string procRoot, std::string sysRoot)
    : LinuxProcessSampler(std::move(procRoot), std::move(sysRoot), ::getuid()) {}

LinuxProcessSampler::LinuxProcessSampler(std::string procRoot, std::string sysRoot, uid_t ownerUid, Now now)
    : procRoot_(std::move(procRoot)), sysRoot_(std::move(sysRoot)), ownerUid_(ownerUid), now_(std::move(now)),
      ticksPerSecond_(::sysconf(_SC_CLK_TCK)) {
    if (ticksPerSecond_ <= 0 || 1'000'000'000L % ticksPerSecond_ != 0) ticksPerSecond_ = 100;
}

// Learns the owner and name of a process not seen under this folder before. False when
// it ended meanwhile.
bool LinuxProcessSampler::refreshKnown(Known& known, std::int32_t pid, std::uint64_t inode) {
    known = Known{};
    known.inode = inode;
    known.seenAt = samples_;
    // The folder belongs to the process's effective user: one look that spares reading
    // another user's status (a table may churn through thousands of them). Our own
    // are then told by their real uid, as the process reader tells them.
    struct stat folder {};
    const std::string path = procRoot_ + "/" + std::to_string(pid);
    if (::stat(path.c_str(), &folder) != 0) return false;
    if (folder.st_uid != ownerUid_) return true;
    auto owner = procfs::realUid(procRoot_, pid);
    if (!owner.ok()) return false;
    known.own = owner.value == ownerUid_;
    if (!known.own) return true;
    auto name = procfs::imageName(procRoot_, pid);
    if (!name.ok()) return false;
    known.name = std::move(name.value);
    return true;
}

void LinuxProcessSampler::scanFiles(Known& known, std::int32_t pid, Clock::time_point now) {
    const std::string folder = procRoot_ + "/" + std::to_string(pid) + "/fd/";
    known.gpuFiles.clear();
    known.gpuNodes.clear();
    for (const auto& entry : folderEntries(folder)) {
        int descriptor = 0;
        if (!parseNumber(std::string_view(entry), descriptor)) continue;
        const auto target = linkTarget(folder + entry);
        if (!target || !target->starts_with("/dev/dri/")) continue;
        known.gpuFiles.push_back(descriptor);
        known.gpuNodes.push_back(target->substr(9));
    }
    known.scanned = true;
    known.scannedAt = now;
}

std::optional<std::uint64_t> LinuxProcessSampler::gpuTime(Known& known, std::int32_t pid) {
    const std::string folder = procRoot_ + "/" + std::to_string(pid) + "/fdinfo/";
    std::optional<std::uint64_t> total;
    std::set<std::uint64_t> clients;  // a client's files share one id
    for (int descriptor : known.gpuFiles) {
        auto text = procfs::readFile(folder + std::to_string(descriptor));
        if (!text.ok()) {
            known.scanned = false;  // closed since: its files are looked at again next time
            continue;
        }
        const auto client = parseGpuClient(text.value);
        if (!client || !clients.insert(client->id).second) continue;
        total = total.value_or(0) + client->nanoseconds;
    }
    return total;
}

// Reads a process's figures into `known.activity`; false when it is not one to report
// (a kernel thread, a zombie, gone, or no longer the user's).
bool LinuxProcessSampler::observe(Known& known, std::int32_t pid, std::uint64_t inode, bool anyGpu,
                                  Clock::time_point now) {
    const std::string folder = procRoot_ + "/" + std::to_string(pid);
    const auto stat = readStat(folder);
    if (!stat) return false;
    if (stat->kernelThread || stat->gone) {
        known.ignored = true;
        return false;
    }
    if (known.observed && known.activity.startTime != stat->startTime) {
        // Another process under the same folder inode: a fake tree may reuse one.
        if (!refreshKnown(known, pid, inode) || !known.own) return false;
    }
    ProcessActivity& activity = known.activity;
    const ProcessActivity before = activity;
    activity.pid = pid;
    activity.startTime = stat->startTime;
    activity.name = known.name;
    activity.cpuNanoseconds = ticksToNanoseconds(stat->ticks, ticksPerSecond_);
    activity.wakeups = readWakeups(folder);
    const bool ran = activity.cpuNanoseconds != before.cpuNanoseconds || activity.wakeups != before.wakeups;
    known.quiet = known.observed && !ran;
    const bool rescanDue = activity.cpuNanoseconds != known.cpuAtScan && now - known.scannedAt >= kRescanEvery;
    if (anyGpu && (!known.scanned || rescanDue)) {
        scanFiles(known, pid, now);
        known.cpuAtScan = activity.cpuNanoseconds;
    }
    activity.gpuNanoseconds = gpuTime(known, pid);
    known.observed = true;
    known.observedAt = now;
    return true;
}

Result<ActivitySample> LinuxProcessSampler::sample() {
    auto entries = procfs::listPidEntries(procRoot_);
    if (!entries.ok()) return Result<ActivitySample>::failure(*entries.error);
    ++samples_;
    const auto now = now_();
    ActivitySample sample;
    readMachineTimes(procRoot_, ticksPerSecond_, sample);
    const DiscreteGpus gpus = readDiscreteGpus(sysRoot_);
    sample.discreteGpuAwake = gpus.awake;
    for (const auto& entry : entries.value) {
        auto [place, isNew] = known_.try_emplace(entry.pid);
        Known& known = place->second;
        if ((isNew || known.inode != entry.inode) && !refreshKnown(known, entry.pid, entry.inode)) {
            known_.erase(place);
            continue;
        }
        known.seenAt = samples_;
        if (!known.own || known.ignored) continue;
        const bool due = !known.observed || !known.quiet || now - known.observedAt >= kQuietRereadEvery;
        if (due && !observe(known, entry.pid, entry.inode, gpus.any, now)) {
            known.observed = false;
            continue;
        }
        ProcessActivity activity = known.activity;
        activity.holdsAwakeDiscreteGpu = std::ranges::any_of(
            known.gpuNodes, [&gpus](const std::string& node) { return gpus.awakeNodes.contains(node); });
        sample.processes.push_back(std::move(activity));
    }
    std::erase_if(known_, [this](const auto& known) { return known.second.seenAt != samples_; });
    std::sort(sample.processes.begin(), sample.processes.end(),
              [](const ProcessActivity& a, const ProcessActivity& b) { return a.pid < b.pid; });
    return Result<ActivitySample>::success(std::move(sample));
}

std::unique_ptr<ProcessSampler> makeOsProcessSampler() { return std::make_unique<LinuxProcessSampler>(); }

}  // namespace quorvane
