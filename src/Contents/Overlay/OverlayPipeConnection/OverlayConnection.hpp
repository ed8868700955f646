#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "Contents/Overlay/OverlayPipeConnection/OverlayFeed.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

// One connection step after a start of the overlay: waits, looks for the overlay until
// it is listed (giving up after the poll limit, with a printed line), opens its pipe,
// asks whether this is a laptop and runs the matching feed until it ends. Blocks; runs
// on a background thread.
void OverlayConnection(const Platform& platform, const StopSignal& stop, const OverlayTimings& timings);

// The connection steps started by the toggle, each on its own thread, so the window
// keeps answering during the wait and the poll. Destroying it stops and joins them.
class OverlayLink {
public:
    explicit OverlayLink(Platform platform, OverlayTimings timings = {});
    ~OverlayLink();
    OverlayLink(const OverlayLink&) = delete;
    OverlayLink& operator=(const OverlayLink&) = delete;

    void connectInBackground();
    // Connection steps whose thread has not ended yet.
    std::size_t runningCount() const;

private:
    struct Task {
        std::shared_ptr<std::atomic<bool>> finished;
        BackgroundThread thread;
    };
    void forgetFinished();

    Platform platform_;
    OverlayTimings timings_;
    std::vector<Task> tasks_;
};

}  // namespace quorvane
