#pragma once
// What a source of process events tells the process reader between two polls: which
// processes were made, changed or ended, and whether that is all of it. The reader
// starts the source before a whole listing and takes what it told at each poll after.
#include <cstdint>
#include <vector>

namespace quorvane {

struct ProcessEvent {
    enum class Kind {
        // A process (not a thread) was made under this id.
        Made,
        // The process ran another program, or took another name or owner.
        Changed,
        // The process's main thread ended.
        Ended,
    };
    Kind kind = Kind::Made;
    std::int32_t pid = 0;
    // When, in CLOCK_MONOTONIC nanoseconds; 0 when not known.
    std::uint64_t at = 0;

    bool operator==(const ProcessEvent&) const = default;
};

struct ProcessEvents {
    // In the order they happened.
    std::vector<ProcessEvent> events;
    // Every event since the start or the previous take is among them. False for a
    // source that is not started or has not shown that it hears every event, and when
    // some were lost.
    bool complete = false;
};

class ProcessEventSource {
public:
    virtual ~ProcessEventSource() = default;
    // Starts telling, or starts again: what was told before is dropped.
    virtual void start() = 0;
    // Tells nothing more until the next start, and keeps nothing for it.
    virtual void stop() = 0;
    // What was told since the start or the previous take; never waits.
    virtual ProcessEvents take() = 0;
};

}  // namespace quorvane
