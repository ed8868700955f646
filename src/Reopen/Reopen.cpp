#include "Reopen/Reopen.hpp"

#include <optional>
#include <string_view>

#include "Common/LoggedStop.hpp"
#include "Optmizer/Optimizer.hpp"

namespace quorvane {
namespace {

// The longest line the log may hold, carriage return included.
constexpr std::size_t kMaxLineBytes = 65535;

// Splits the log into lines at line feeds, dropping a carriage return before one. The
// lines are handed to `handle` one by one until it returns false; a line over the
// limit stops the walk with an error, after the lines before it were handled.
template <class Handler>
Error forEachLine(std::string_view text, Handler handle) {
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.size() > kMaxLineBytes)
            return "line too long: more than " + std::to_string(kMaxLineBytes) + " bytes";
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!handle(line)) break;
    }
    return std::nullopt;
}

// Starts the program of one "Name: ExePath" line; false when its start failed.
bool reopenLine(const Platform& platform, std::string_view line) {
    auto separator = line.find(": ");
    if (separator == std::string_view::npos) return true;
    std::string exePath(line.substr(separator + 2));
    platform.console.out(exePath + "\n");
    if (auto error = platform.launcher.startDetached(exePath, {})) {
        platform.console.out("Erro ao iniciar o processo: " + *error + "\n");
        return false;
    }
    return true;
}

}  // namespace

void Reopen_function(const Platform& platform) {
    // Nothing optimized yet is normal: say so and keep running.
    auto status = platform.files.status(kClosedProcessLogPath);
    if (status.ok() && status.value == FileStatus::Missing) {
        platform.console.err(loggedStopLine(platform.clock.localNow(),
                                            std::string("open ") + kClosedProcessLogPath + ": no such file or directory"));
        return;
    }
    auto log = platform.files.readWhole(kClosedProcessLogPath);
    if (!log.ok()) loggedStop(platform, *log.error);
    auto error = forEachLine(log.value, [&](std::string_view line) { return reopenLine(platform, line); });
    if (error) loggedStop(platform, *error);
}

}  // namespace quorvane
