#include "Reopen/Reopen.hpp"

#include <cctype>

#include "Common/LoggedStop.hpp"

namespace quorvane {
namespace {

using Launches = std::vector<std::pair<std::string, LaunchRecord>>;

// How the logged programs had been started; none when the file is missing or unreadable.
Launches readLaunches(const Platform& platform) {
    auto status = platform.files.status(kClosedProcessLaunchPath);
    if (!status.ok() || status.value == FileStatus::Missing) return {};
    auto text = platform.files.readWhole(kClosedProcessLaunchPath);
    if (!text.ok()) return {};
    return parseLaunchFile(text.value);
}

// The first launch not yet used for that path, taken out so a second line of the same
// program gets the next.
std::optional<LaunchRecord> takeLaunch(Launches& launches, const std::string& exePath) {
    for (auto entry = launches.begin(); entry != launches.end(); ++entry) {
        if (entry->first != exePath) continue;
        LaunchRecord launch = std::move(entry->second);
        launches.erase(entry);
        return launch;
    }
    return std::nullopt;
}

bool isWindowsPath(const std::string& path) {
    const bool drive = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    return drive || path.rfind("\\\\", 0) == 0;
}

}  // namespace

std::string programFolder(const std::string& exePath) {
    const bool windows = isWindowsPath(exePath);
    const auto separator = exePath.find_last_of(windows ? "\\/" : "/");
    if (separator == std::string::npos) return "";
    // "/x" and "C:\x" are in a root, which keeps its separator.
    const bool root = separator == 0 || (windows && separator == 2);
    return exePath.substr(0, root ? separator + 1 : separator);
}

bool reopenProgram(const Platform& platform, const std::string& exePath, const std::optional<LaunchRecord>& launch,
                   ReopenOutcome& outcome) {
    platform.console.out(exePath + "\n");
    std::optional<StartFailure> failure;
    const std::string folder = launch ? "" : programFolder(exePath);
    if (launch) {
        failure = platform.launcher.startAsRecorded(exePath, *launch);
    } else if (!folder.empty()) {
        failure = platform.launcher.startAsRecorded(exePath, LaunchRecord{{}, folder, ""});
    } else if (auto error = platform.launcher.startDetached(exePath, {})) {
        failure = StartFailure{*error};
    }
    if (failure) {
        platform.console.out("Erro ao iniciar o processo: " + failure->text + "\n");
        (failure->needsElevation ? outcome.needElevation : outcome.failed).push_back(exePath);
        return false;
    }
    ++outcome.started;
    return true;
}

void reopenPrograms(const Platform& platform, const std::vector<ClosedProgram>& programs, ReopenOutcome* outcome) {
    ReopenOutcome counted;
    for (const auto& closed : programs) reopenProgram(platform, closed.program.ExePath, closed.launch, counted);
    if (outcome != nullptr) *outcome = std::move(counted);
}

namespace {

std::string joinedPaths(const std::vector<std::string>& paths) {
    std::string joined;
    for (const auto& path : paths) joined += (joined.empty() ? "" : ", ") + path;
    return joined;
}

}  // namespace

Notice reopenNotice(const ReopenOutcome& outcome) {
    // No log yet, or one that names no program: "0 started" would read as a failure.
    if (outcome.started == 0 && outcome.failed.empty() && outcome.needElevation.empty())
        return Notice{{NoticePart{"notice reopen nothing", ""}}};
    Notice notice{{NoticePart{"notice reopen started", std::to_string(outcome.started)}}};
    if (!outcome.failed.empty()) notice.parts.push_back({"notice reopen failed", joinedPaths(outcome.failed)});
    if (!outcome.needElevation.empty())
        notice.parts.push_back({"notice reopen elevation", joinedPaths(outcome.needElevation)});
    return notice;
}

Error Reopen_function(const Platform& platform, ReopenOutcome* outcome) {
    ReopenOutcome counted;
    // Nothing optimized yet is normal: say so and keep running.
    auto status = platform.files.status(kClosedProcessLogPath);
    if (status.ok() && status.value == FileStatus::Missing) {
        platform.console.err(datedLine(platform.clock.localNow(),
                                       std::string("open ") + kClosedProcessLogPath + ": no such file or directory"));
        return std::nullopt;
    }
    auto log = platform.files.readWhole(kClosedProcessLogPath);
    if (!log.ok()) return log.error;
    auto launches = readLaunches(platform);
    Error error = forEachLoggedPath(log.value, [&](const std::string& exePath) {
        return reopenProgram(platform, exePath, takeLaunch(launches, exePath), counted);
    });
    if (outcome != nullptr) *outcome = std::move(counted);
    return error;
}

}  // namespace quorvane
