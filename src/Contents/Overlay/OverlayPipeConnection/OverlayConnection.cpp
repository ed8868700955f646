#include "Contents/Overlay/OverlayPipeConnection/OverlayConnection.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"
#include "LaptopVerifier/LaptopVerifier.hpp"
#include "Platform/PipeName.hpp"

namespace quorvane {
namespace {

// The process id of the overlay this program starts, when it is listed: only that one is fed.
std::optional<std::int32_t> listedOverlay(const Platform& platform, const OverlayStarts& starts) {
    OverlayLookup lookup = findOverlay(platform.processes, kOverlayProcessName, overlayProgramPath(platform), starts);
    if (!lookup.found) return std::nullopt;
    return lookup.pid;
}

// Looks at once, again at once, then once a period until the limit has passed.
std::optional<std::int32_t> waitForOverlay(const Platform& platform, const StopSignal& stop,
                                           const OverlayTimings& timings, const OverlayStarts& starts) {
    const auto deadline = std::chrono::steady_clock::now() + timings.pollLimit;
    if (auto pid = listedOverlay(platform, starts)) return pid;
    for (;;) {
        if (auto pid = listedOverlay(platform, starts)) return pid;
        if (std::chrono::steady_clock::now() >= deadline) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timings.pollLimit).count();
            platform.console.out("O overlay não apareceu na lista de processos em " + std::to_string(seconds) +
                                 " segundos; o pipe não foi aberto.\n");
            return std::nullopt;
        }
        if (!stop.sleepFor(timings.pollPeriod)) return std::nullopt;
    }
}

}  // namespace

std::optional<LinkFailure> OverlayConnection(const Platform& platform, const StopSignal& stop,
                                             const OverlayTimings& timings, const OverlayStarts& starts,
                                             const OverlayTimeField* timeField) {
    using Step = LinkFailure::Step;
    if (!stop.sleepFor(timings.startDelay)) return std::nullopt;
    const std::optional<std::int32_t> overlayPid = waitForOverlay(platform, stop, timings, starts);
    if (!overlayPid) {
        if (stop.requested()) return std::nullopt;
        return LinkFailure{Step::NotListed, {}};
    }
    auto pipe = platform.pipe.open(std::string(kOverlayPipeName), *overlayPid);
    if (!pipe.ok()) {
        platform.console.out("Erro ao abrir o pipe nomeado: " + *pipe.error + "\n");
        return LinkFailure{Step::PipeOpen, *pipe.error};
    }
    const Error written = LaptopVerifier_function(platform).laptop
                              ? runLaptopFeed(platform, *pipe.value, stop, timings, timeField)
                              : runDesktopFeed(platform, *pipe.value);
    if (written) return LinkFailure{Step::PipeWrite, *written};
    return std::nullopt;
}

OverlayLink::OverlayLink(Platform platform, OverlayTimings timings, LinkFailureSink onFailure,
                         std::shared_ptr<OverlayStarts> starts, std::shared_ptr<const OverlayTimeField> timeField)
    : platform_(platform), timings_(timings), onFailure_(std::move(onFailure)), starts_(std::move(starts)),
      timeField_(std::move(timeField)) {}

OverlayLink::~OverlayLink() {
    // Ask every task to stop before joining any, so they wind down together.
    for (auto& task : tasks_) task.thread.requestStop();
}

void OverlayLink::connectInBackground() {
    // A newer start supersedes every earlier step, so two whose waits overlap never both
    // feed the overlay they find. They end at their next sleep or write; none is joined
    // here, on the event thread.
    for (auto& task : tasks_) task.thread.requestStop();
    forgetFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    BackgroundThread thread([platform = platform_, timings = timings_, onFailure = onFailure_, starts = starts_,
                             timeField = timeField_, finished](const StopSignal& stop) {
        const auto failure = OverlayConnection(platform, stop, timings, *starts, timeField.get());
        if (failure && onFailure) onFailure(*failure);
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
