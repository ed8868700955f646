#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"

#include <string>

namespace quorvane {

void Start(const Platform& platform, const std::function<void()>& connect) {
    if (Error error = platform.launcher.startDetached(std::string(kOverlayExePath), {})) {
        platform.console.out("Erro ao iniciar o processo: " + *error + "\n");
        return;
    }
    connect();
}

}  // namespace quorvane
