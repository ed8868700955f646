#pragma once
#include <ctime>

namespace quorvane {

class Clock {
public:
    virtual ~Clock() = default;
    // The local calendar time now.
    virtual std::tm localNow() const = 0;
};

}  // namespace quorvane
