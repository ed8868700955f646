#pragma once
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "Contents/Overlay/OverlayPipeConnection/OverlayFeed.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

// How a connection step ended, when it failed; `text` is what was printed after the
// step's message (empty for the poll limit, whose line says it all).
struct LinkFailure {
    enum class Step { NotListed, PipeOpen, PipeWrite };
    Step step;
    std::string text;
};
using LinkFailureSink = std::function<void(const LinkFailure&)>;

// One connection step after a start of the overlay: waits, looks for the overlay (as
// findOverlay takes it, with `starts`) until it is listed (giving up after the poll limit, with a printed line), opens its pipe,
// asks whether this is a laptop and runs the matching feed until it ends. Blocks; runs
// on a background thread. A stop is not a failure.
std::optional<LinkFailure> OverlayConnection(const Platform& platform, const StopSignal& stop,
                                             const OverlayTimings& timings, const OverlayStarts& starts,
                                             const OverlayTimeField* timeField = nullptr);

// The connection steps started by the toggle, each on its own thread, so the window
// keeps answering during the wait and the poll. A new step stops the earlier ones, so
// one overlay gets one feed. Destroying it stops and joins them.
class OverlayLink {
public:
    // `onFailure`, when given, is called on the step's own thread with its failure.
    // `starts` holds the overlays started for this link; the steps' threads share it, and
    // `timeField`, a game's time left for the feeds.
    explicit OverlayLink(Platform platform, OverlayTimings timings = {}, LinkFailureSink onFailure = {},
                         std::shared_ptr<OverlayStarts> starts = std::make_shared<OverlayStarts>(),
                         std::shared_ptr<const OverlayTimeField> timeField = {});
    ~OverlayLink();
    OverlayLink(const OverlayLink&) = delete;
    OverlayLink& operator=(const OverlayLink&) = delete;

    void connectInBackground();
    // Connection steps whose thread has not ended yet.
    std::size_t runningCount() const;
    OverlayStarts& starts() { return *starts_; }

private:
    struct Task {
        std::shared_ptr<std::atomic<bool>> finished;
        BackgroundThread thread;
    };
    void forgetFinished();

    Platform platform_;
    OverlayTimings timings_;
    LinkFailureSink onFailure_;
    std::shared_ptr<OverlayStarts> starts_;
    std::shared_ptr<const OverlayTimeField> timeField_;
    std::vector<Task> tasks_;
};

}  // namespace quorvane
