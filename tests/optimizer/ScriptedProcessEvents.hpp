#pragma once
// A source of process events that tells what a test queues, for the reader over a fake
// /proc tree.
#include <memory>
#include <vector>

#include "Platform/Linux/ProcessEvents.hpp"

namespace quorvane::testing {

struct EventScript {
    std::vector<ProcessEvent> queued;
    // The next take says that events were lost.
    bool lose = false;
    // Every take says so: a source the kernel refused, or one that failed.
    bool deaf = false;
    bool started = false;
    int starts = 0;
    int stops = 0;

    void tell(ProcessEvent::Kind kind, std::int32_t pid) { queued.push_back({kind, pid}); }
};

class ScriptedProcessEvents final : public ProcessEventSource {
public:
    explicit ScriptedProcessEvents(std::shared_ptr<EventScript> script) : script_(std::move(script)) {}
    void start() override {
        ++script_->starts;
        script_->started = true;
        script_->queued.clear();
    }
    void stop() override {
        ++script_->stops;
        script_->started = false;
        script_->queued.clear();
    }
    ProcessEvents take() override {
        ProcessEvents told{std::move(script_->queued), script_->started && !script_->lose && !script_->deaf};
        script_->queued.clear();
        script_->lose = false;
        return told;
    }

private:
    std::shared_ptr<EventScript> script_;
};

}  // namespace quorvane::testing
