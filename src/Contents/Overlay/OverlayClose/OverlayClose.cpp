#include "Contents/Overlay/OverlayClose/OverlayClose.hpp"

#include <string>

#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"

namespace quorvane {

void CloseOverlay(const Platform& platform, const ProcessIdentity& overlay) {
    const std::string id = std::to_string(overlay.pid);
    auto failure = platform.killer.terminate(overlay);
    if (!failure) {
        platform.console.out("Processo com PID " + id + " encerrado com sucesso.\n");
    } else if (failure->step == TerminateStep::Open) {
        platform.console.out("Erro ao encontrar o processo com PID " + id + ": " + failure->text + "\n");
    } else {
        platform.console.out("Erro ao encerrar o processo com PID " + id + ": " + failure->text + "\n");
    }
}

namespace {

// Ends every process that runs this program's overlay; another program of that name
// is left alone. Fails when none runs or one could not be ended.
Error endOverlays(const Platform& platform, const OverlayStarts& starts) {
    const std::string exePath = overlayProgramPath(platform);
    auto overlays = overlayProcesses(platform.processes, kOverlayProcessName, exePath, starts);
    if (!overlays.ok()) return overlays.error;
    if (overlays.value.empty()) return "no process of " + exePath + " found";
    std::string failures;
    for (const ProcessIdentity& overlay : overlays.value) {
        if (auto failure = platform.killer.terminate(overlay))
            failures += (failures.empty() ? "" : "; ") + failure->text;
    }
    if (!failures.empty()) return failures;
    return std::nullopt;
}

}  // namespace

std::optional<Stop> closeOverlaysOnExit(const Platform& platform, bool overlayRunning, const OverlayStarts& starts) {
    if (!overlayRunning) return std::nullopt;
    if (auto error = endOverlays(platform, starts)) {
        platform.console.out("Erro ao encerrar o programa: " + *error + "\n");
        return Stop::printed();
    }
    return std::nullopt;
}

}  // namespace quorvane
