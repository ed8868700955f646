#include "Platform/Linux/ProcFiles.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quorvane::procfs {
namespace {

constexpr std::size_t kCommLimit = 15;  // TASK_COMM_LEN - 1

std::string pidFolder(const std::string& root, std::int32_t pid) { return root + "/" + std::to_string(pid); }

std::string basename(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The kernel keeps only the first 15 bytes of a long name; the command line's first
// argument holds the rest. Programs that rewrite their command line join it with
// blanks, so the part before the first blank is tried before the whole argument.
std::string extendCutName(const std::string& comm, const std::string& cmdline) {
    std::string_view first(cmdline);
    first = first.substr(0, first.find('\0'));
    for (auto word : {first.substr(0, first.find(' ')), first}) {
        auto full = basename(word);
        if (full.size() > comm.size() && full.starts_with(comm)) return full;
    }
    return comm;
}

}  // namespace

Result<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::failure("open " + path + ": " + std::strerror(errno));
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int code = errno;
            ::close(fd);
            return Result<std::string>::failure("read " + path + ": " + std::strerror(code));
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return Result<std::string>::success(std::move(content));
}

Result<std::vector<PidEntry>> listPidEntries(const std::string& root) {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(root.c_str()), ::closedir);
    if (!folder)
        return Result<std::vector<PidEntry>>::failure(std::string("could not get Processes ") + std::strerror(errno));
    std::vector<PidEntry> entries;
    while (const dirent* entry = ::readdir(folder.get())) {
        std::string_view name(entry->d_name);
        std::int32_t pid = 0;
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error == std::errc{} && end == name.data() + name.size() && pid > 0)
            entries.push_back({pid, static_cast<std::uint64_t>(entry->d_ino)});
    }
    return Result<std::vector<PidEntry>>::success(std::move(entries));
}

Result<std::vector<std::int32_t>> listPids(const std::string& root) {
    auto entries = listPidEntries(root);
    if (!entries.ok()) return Result<std::vector<std::int32_t>>::failure(*entries.error);
    std::vector<std::int32_t> pids;
    pids.reserve(entries.value.size());
    for (const auto& entry : entries.value) pids.push_back(entry.pid);
    std::sort(pids.begin(), pids.end());
    return Result<std::vector<std::int32_t>>::success(std::move(pids));
}

Result<std::string> imageName(const std::string& root, std::int32_t pid) {
    auto comm = readFile(pidFolder(root, pid) + "/comm");
    if (!comm.ok()) return comm;
    std::string name = std::move(comm.value);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return Result<std::string>::success(completeImageName(root, pid, std::move(name)));
}

bool readComm(const std::string& root, std::int32_t pid, std::string& name) {
    char path[PATH_MAX];
    const int length = std::snprintf(path, sizeof path, "%s/%d/comm", root.c_str(), pid);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[64];
    ssize_t got = 0;
    do got = ::read(fd, buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0) return false;
    auto size = static_cast<std::size_t>(got);
    if (buffer[size - 1] == '\n') --size;
    name.assign(buffer, size);
    return true;
}

std::string completeImageName(const std::string& root, std::int32_t pid, std::string comm) {
    if (comm.size() != kCommLimit) return comm;
    auto cmdline = readFile(pidFolder(root, pid) + "/cmdline");
    return cmdline.ok() ? extendCutName(comm, cmdline.value) : comm;
}

namespace {

// The first number after `label` in `status`.
template <class Number>
Result<Number> statusNumber(const std::string& root, std::int32_t pid, std::string_view label) {
    auto status = readFile(pidFolder(root, pid) + "/status");
    if (!status.ok()) return Result<Number>::failure(*status.error);
    const std::string& text = status.value;
    const std::string what = std::string(label.substr(0, label.size() - 1)) + " line in status of " +
                             std::to_string(pid);
    std::string marker(1, '\n');
    marker.append(label);
    auto line = text.find(marker);
    if (line == std::string::npos) return Result<Number>::failure("no " + what);
    auto begin = text.find_first_not_of(" \t", line + 1 + label.size());
    Number number = 0;
    const char* first = text.data() + std::min(begin, text.size());
    auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
    if (error != std::errc{} || end == first) return Result<Number>::failure("bad " + what);
    return Result<Number>::success(number);
}

}  // namespace

Result<uid_t> realUid(const std::string& root, std::int32_t pid) { return statusNumber<uid_t>(root, pid, "Uid:"); }

Result<std::int32_t> parentPid(const std::string& root, std::int32_t pid) {
    return statusNumber<std::int32_t>(root, pid, "PPid:");
}

std::vector<std::string_view> statFieldsAfterCommand(std::string_view stat) {
    std::vector<std::string_view> fields;
    auto close = stat.rfind(')');
    if (close == std::string_view::npos) return fields;
    std::string_view rest = stat.substr(close + 1);
    for (;;) {
        auto begin = rest.find_first_not_of(" \n");
        if (begin == std::string_view::npos) return fields;
        rest.remove_prefix(begin);
        auto field = rest.substr(0, rest.find_first_of(" \n"));
        fields.push_back(field);
        rest.remove_prefix(field.size());
    }
}

Result<StatMarks> statMarks(const std::string& root, std::int32_t pid) {
    constexpr std::size_t kStarttimeField = 19;  // counted from the state, 0-based
    auto stat = readFile(pidFolder(root, pid) + "/stat");
    if (!stat.ok()) return Result<StatMarks>::failure(*stat.error);
    const auto fields = statFieldsAfterCommand(stat.value);
    StatMarks marks;
    if (fields.size() > kStarttimeField) {
        const auto started = fields[kStarttimeField];
        marks.state = fields[0].empty() ? '?' : fields[0].front();
        auto [end, error] = std::from_chars(started.data(), started.data() + started.size(), marks.started);
        if (error == std::errc{} && end == started.data() + started.size()) return Result<StatMarks>::success(marks);
    }
    return Result<StatMarks>::failure("malformed stat of " + std::to_string(pid));
}

Result<StatFacts> parseStatLine(std::string_view line) {
    // Counted from the state, 0-based.
    constexpr std::size_t kFlagsField = 6, kUtimeField = 11, kStimeField = 12, kStarttimeField = 19;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    const auto fields = statFieldsAfterCommand(line);
    if (open == std::string_view::npos || close < open || fields.size() <= kStarttimeField || fields[0].empty())
        return Result<StatFacts>::failure("malformed stat");
    StatFacts facts;
    facts.command = std::string(line.substr(open + 1, close - open - 1));
    facts.state = fields[0].front();
    const auto number = [&](std::size_t index, auto& value) {
        const auto field = fields[index];
        auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        return error == std::errc{} && end == field.data() + field.size();
    };
    std::uint64_t user = 0, system = 0;
    if (!number(kFlagsField, facts.flags) || !number(kUtimeField, user) || !number(kStimeField, system) ||
        !number(kStarttimeField, facts.started))
        return Result<StatFacts>::failure("malformed stat");
    facts.busyTicks = user + system;
    return Result<StatFacts>::success(std::move(facts));
}

Result<StatFacts> statFacts(const std::string& root, std::int32_t pid) {
    auto stat = readFile(pidFolder(root, pid) + "/stat");
    if (!stat.ok()) return Result<StatFacts>::failure(*stat.error);
    auto facts = parseStatLine(stat.value);
    if (!facts.ok()) return Result<StatFacts>::failure(*facts.error + " of " + std::to_string(pid));
    return facts;
}

Result<std::vector<std::string>> commandLine(const std::string& root, std::int32_t pid) {
    auto text = readFile(pidFolder(root, pid) + "/cmdline");
    if (!text.ok()) return Result<std::vector<std::string>>::failure(*text.error);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.value.size()) {
        auto end = text.value.find('\0', start);
        if (end == std::string::npos) end = text.value.size();
        words.emplace_back(text.value, start, end - start);
        start = end + 1;
    }
    // A zombie, or a process that has not yet run its program, has no command line.
    if (words.empty()) return Result<std::vector<std::string>>::failure("empty command line of " + std::to_string(pid));
    return Result<std::vector<std::string>>::success(std::move(words));
}

Result<std::string> workingFolder(const std::string& root, std::int32_t pid) {
    const std::string link = pidFolder(root, pid) + "/cwd";
    std::string target(4096, '\0');
    for (;;) {
        ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0) return Result<std::string>::failure("readlink " + link + ": " + std::strerror(errno));
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return Result<std::string>::success(std::move(target));
        }
        if (target.size() >= (1u << 20)) return Result<std::string>::failure("readlink " + link + ": path too long");
        target.resize(target.size() * 2);
    }
}

bool isKernelThread(const std::string& root, std::int32_t pid) {
    constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
    constexpr std::size_t kFlagsField = 6;                   // counted from the state, 0-based
    auto stat = readFile(pidFolder(root, pid) + "/stat");
    if (!stat.ok()) return false;
    const auto fields = statFieldsAfterCommand(stat.value);
    if (fields.size() <= kFlagsField) return false;
    unsigned long flags = 0;
    const auto field = fields[kFlagsField];
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), flags);
    return error == std::errc{} && (flags & kKernelThreadFlag) != 0;
}

Result<std::int64_t> lastPidGivenOut(const std::string& root) {
    auto text = readFile(root + "/loadavg");
    if (!text.ok()) return Result<std::int64_t>::failure(*text.error);
    const std::string& line = text.value;
    const auto last = line.find_last_of(' ');
    std::int64_t pid = 0;
    const char* first = line.data() + (last == std::string::npos ? line.size() : last + 1);
    const char* end = line.data() + line.size();
    while (end > first && (end[-1] == '\n' || end[-1] == ' ')) --end;
    auto [stop, error] = std::from_chars(first, end, pid);
    if (error != std::errc{} || stop != end || first == end)
        return Result<std::int64_t>::failure("malformed " + root + "/loadavg");
    return Result<std::int64_t>::success(pid);
}

Result<std::uint64_t> startTime(const std::string& root, std::int32_t pid) {
    auto marks = statMarks(root, pid);
    if (!marks.ok()) return Result<std::uint64_t>::failure(*marks.error);
    return Result<std::uint64_t>::success(marks.value.started);
}

}  // namespace quorvane::procfs
