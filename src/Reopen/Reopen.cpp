#include "Reopen/Reopen.hpp"

#include "Common/LoggedStop.hpp"
#include "Optmizer/ClosedProgramsLog.hpp"

namespace quorvane {
namespace {

// Starts one logged program; false when its start failed.
bool reopenProgram(const Platform& platform, const std::string& exePath) {
    platform.console.out(exePath + "\n");
    if (auto error = platform.launcher.startDetached(exePath, {})) {
        platform.console.out("Erro ao iniciar o processo: " + *error + "\n");
        return false;
    }
    return true;
}

}  // namespace

Error Reopen_function(const Platform& platform) {
    // Nothing optimized yet is normal: say so and keep running.
    auto status = platform.files.status(kClosedProcessLogPath);
    if (status.ok() && status.value == FileStatus::Missing) {
        platform.console.err(loggedStopLine(platform.clock.localNow(),
                                            std::string("open ") + kClosedProcessLogPath + ": no such file or directory"));
        return std::nullopt;
    }
    auto log = platform.files.readWhole(kClosedProcessLogPath);
    if (!log.ok()) return log.error;
    return forEachLoggedPath(log.value, [&](const std::string& exePath) { return reopenProgram(platform, exePath); });
}

}  // namespace quorvane
