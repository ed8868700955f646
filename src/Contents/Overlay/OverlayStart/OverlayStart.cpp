#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"

#include <string>

#include "DataTree/DataTree.hpp"

namespace quorvane {

std::string overlayProgramPath(const Platform& platform) {
    auto inTree = platform.files.status(std::string(kOverlayExePath));
    if (inTree.ok() && inTree.value == FileStatus::Exists) return std::string(kOverlayExePath);
    auto executable = platform.launcher.ownExecutablePath();
    if (!executable.ok()) return std::string(kOverlayExePath);
    const char separator = executable.value.find('\\') != std::string::npos ? '\\' : '/';
    return parentFolder(executable.value) + separator + std::string(kOverlayFileName);
}

Error Start(const Platform& platform, const std::function<void()>& connect) {
    if (Error error = platform.launcher.startDetached(overlayProgramPath(platform), {})) {
        platform.console.out("Erro ao iniciar o processo: " + *error + "\n");
        return error;
    }
    connect();
    return std::nullopt;
}

}  // namespace quorvane
