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
};

}  // namespace quorvane
