#include "Reopen/Reopen.hpp"

#include "Common/LoggedStop.hpp"
#include "Optmizer/ClosedProgramsLog.hpp"

namespace quorvane {
namespace {

// Starts one logged program; false when its start failed.
bool reopenProgram(const Platform& platform, const std::string& exePath, ReopenOutcome& outcome) {
    platform.console.out(exePath + "\n");
    if (auto error = platform.launcher.startDetached(exePath, {})) {
        platform.console.out("Erro ao iniciar o processo: " + *error + "\n");
        outcome.failed.push_back(exePath);
        return false;
    }
    ++outcome.started;
    return true;
}

}  // namespace

Notice reopenNotice(const ReopenOutcome& outcome) {
    Notice notice{{NoticePart{"notice reopen started", std::to_string(outcome.started)}}};
    if (outcome.failed.empty()) return notice;
    std::string failed;
    for (const auto& path : outcome.failed) failed += (failed.empty() ? "" : ", ") + path;
    notice.parts.push_back({"notice reopen failed", failed});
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
    Error error = forEachLoggedPath(
        log.value, [&](const std::string& exePath) { return reopenProgram(platform, exePath, counted); });
    if (outcome != nullptr) *outcome = std::move(counted);
    return error;
}

}  // namespace quorvane
