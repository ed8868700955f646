#pragma once
#include <cstdint>
#include <ctime>

namespace quorvane {

class Clock {
public:
    virtual ~Clock() = default;
    // The local calendar time now.
    virtual std::tm localNow() const = 0;
    // Seconds since 1970-01-01 00:00 UTC, the time stamps of stored records.
    virtual std::int64_t secondsSinceEpoch() const = 0;
    // Seconds from some fixed moment, never set back and counting while the machine
    // sleeps: for durations, which a change of the calendar clock must not stretch.
    virtual std::int64_t monotonicSeconds() const = 0;
};

}  // namespace quorvane
