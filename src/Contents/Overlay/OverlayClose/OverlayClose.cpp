#include "Contents/Overlay/OverlayClose/OverlayClose.hpp"

#include <string>

#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"

namespace quorvane {

void CloseOverlay(const Platform& platform, std::int32_t pid) {
    const std::string id = std::to_string(pid);
    auto failure = platform.killer.terminate(pid);
    if (!failure) {
        platform.console.out("Processo com PID " + id + " encerrado com sucesso.\n");
    } else if (failure->step == TerminateStep::Open) {
        platform.console.out("Erro ao encontrar o processo com PID " + id + ": " + failure->text + "\n");
    } else {
        platform.console.out("Erro ao encerrar o processo com PID " + id + ": " + failure->text + "\n");
    }
}

std::optional<Stop> closeOverlaysOnExit(const Platform& platform, bool overlayRunning) {
    if (!overlayRunning) return std::nullopt;
    if (auto error = platform.killer.killByImageName(std::string(kOverlayProcessName))) {
        platform.console.out("Erro ao encerrar o programa: " + *error + "\n");
        return Stop::printed();
    }
    return std::nullopt;
}

}  // namespace quorvane
