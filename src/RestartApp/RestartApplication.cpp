#include "RestartApp/RestartApplication.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace quorvane {
namespace {

constexpr auto kHandOverTime = std::chrono::seconds(1);

[[noreturn]] void failRestart(const Platform& platform, std::string text) {
    // One line, whatever the OS put into the text.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    platform.console.err(text + "\n");
    platform.processExit.exitNow(2);
    std::abort();  // exitNow never returns
}

}  // namespace

void RestartApplication(const Platform& platform, const std::function<void()>& beforeStart) {
    auto executable = platform.launcher.ownExecutablePath();
    if (!executable.ok()) failRestart(platform, *executable.error);
    // The file may have been replaced since this process started from it.
    if (Error refused = platform.files.changedOnlyByTrusted(executable.value);
        refused && refused->find(kUntrustedFileText) != std::string::npos)
        failRestart(platform, "not restarted: " + *refused);
    if (beforeStart) beforeStart();
    if (auto failure = platform.launcher.startInheritingStreams(executable.value, platform.launcher.ownArguments()))
        failRestart(platform, *failure);
    // The old window stays on screen, not answering, while the new one comes up.
    std::this_thread::sleep_for(kHandOverTime);
    platform.processExit.exitNow(0);
    std::abort();
}

}  // namespace quorvane
