#include "Contents/Overlay/OverlayPipeConnection/OverlayConnection.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "LaptopVerifier/LaptopVerifier.hpp"
#include "Platform/PipeName.hpp"

namespace quorvane {
namespace {

bool overlayListed(const Platform& platform) {
    return IsOverlayRunning(platform.processes, kOverlayProcessName).found;
}

// Looks at once, again at once, then once a period until the limit has passed.
bool waitForOverlay(const Platform& platform, const StopSignal& stop, const OverlayTimings& timings) {
    const auto deadline = std::chrono::steady_clock::now() + timings.pollLimit;
    if (overlayListed(platform)) return true;
    for (;;) {
        if (overlayListed(platform)) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timings.pollLimit).count();
            platform.console.out("O overlay não apareceu na lista de processos em " + std::to_string(seconds) +
                                 " segundos; o pipe não foi aberto.\n");
            return false;
        }
        if (!stop.sleepFor(timings.pollPeriod)) return false;
    }
}

}  // namespace

void OverlayConnection(const Platform& platform, const StopSignal& stop, const OverlayTimings& timings) {
    if (!stop.sleepFor(timings.startDelay)) return;
    if (!waitForOverlay(platform, stop, timings)) return;
    auto pipe = platform.pipe.open(std::string(kOverlayPipeName));
    if (!pipe.ok()) {
        platform.console.out("Erro ao abrir o pipe nomeado: " + *pipe.error + "\n");
        return;
    }
    if (LaptopVerifier_function(platform).laptop) {
        runLaptopFeed(platform, *pipe.value, stop, timings);
    } else {
        runDesktopFeed(platform, *pipe.value);
    }
}

OverlayLink::OverlayLink(Platform platform, OverlayTimings timings) : platform_(platform), timings_(timings) {}

OverlayLink::~OverlayLink() {
    // Ask every task to stop before joining any, so they wind down together.
    for (auto& task : tasks_) task.thread.requestStop();
}

void OverlayLink::connectInBackground() {
    forgetFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    BackgroundThread thread([platform = platform_, timings = timings_, finished](const StopSignal& stop) {
        OverlayConnection(platform, stop, timings);
        finished->store(true);
    });
    tasks_.push_back({std::move(finished), std::move(thread)});
}

std::size_t OverlayLink::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const Task& task) { return !task.finished->load(); }));
}

void OverlayLink::forgetFinished() {
    std::erase_if(tasks_, [](const Task& task) { return task.finished->load(); });
}

}  // namespace quorvane
