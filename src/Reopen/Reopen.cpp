#include "Reopen/Reopen.hpp"

#include <cctype>

#include "Common/LoggedStop.hpp"

namespace quorvane {
namespace {

// Whether `path` is refused because another user could have changed it; the refusal is
// said on standard error. Any other failure is the start's to report.
bool refusedAsUntrusted(const Platform& platform, const std::string& path) {
    const Error refused = platform.files.changedOnlyByTrusted(path);
    if (!refused || refused->find(kUntrustedFileText) == std::string::npos) return false;
    platform.console.err(datedLine(platform.clock.localNow(), "not started: " + *refused));
    return true;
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
    if (refusedAsUntrusted(platform, exePath)) {
        outcome.refused.push_back(exePath);
        return false;
    }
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

std::vector<ClosedProgram> reopenPrograms(const Platform& platform, const std::vector<ClosedProgram>& programs,
                                          ReopenOutcome* outcome) {
    ReopenOutcome counted;
    std::vector<ClosedProgram> started;
    for (const auto& closed : programs)
        if (reopenProgram(platform, closed.program.ExePath, closed.launch, counted)) started.push_back(closed);
    if (outcome != nullptr) *outcome = std::move(counted);
    return started;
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
    if (outcome.started == 0 && outcome.failed.empty() && outcome.needElevation.empty() && outcome.refused.empty())
        return Notice{{NoticePart{"notice reopen nothing", ""}}};
    Notice notice{{NoticePart{"notice reopen started", std::to_string(outcome.started)}}};
    if (!outcome.failed.empty()) notice.parts.push_back({"notice reopen failed", joinedPaths(outcome.failed)});
    if (!outcome.needElevation.empty())
        notice.parts.push_back({"notice reopen elevation", joinedPaths(outcome.needElevation)});
    if (!outcome.refused.empty()) notice.parts.push_back({"notice reopen refused", joinedPaths(outcome.refused)});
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
    // The log and the launch file name what runs, with which arguments: another user's
    // version of either starts nothing.
    for (const char* naming : {kClosedProcessLogPath, kClosedProcessLaunchPath}) {
        if (refusedAsUntrusted(platform, naming)) counted.refused.emplace_back(naming);
    }
    if (!counted.refused.empty()) {
        if (outcome != nullptr) *outcome = std::move(counted);
        return std::nullopt;
    }
    auto log = platform.files.readWhole(kClosedProcessLogPath);
    if (!log.ok()) return log.error;
    LoggedPrograms logged = parseClosedPrograms(log.value, readLaunchFile(platform));
    // A failed start stops the later lines, and the walk never reaches a line too long.
    Error error = logged.error;
    for (const auto& closed : logged.programs) {
        if (reopenProgram(platform, closed.program.ExePath, closed.launch, counted)) continue;
        error = std::nullopt;
        break;
    }
    if (outcome != nullptr) *outcome = std::move(counted);
    return error;
}

}  // namespace quorvane
