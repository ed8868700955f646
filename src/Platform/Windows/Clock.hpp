#pragma once
#include "Platform/Clock.hpp"

namespace quorvane {

class WindowsClock final : public Clock {
public:
    std::tm localNow() const override;
    std::int64_t secondsSinceEpoch() const override;
    std::int64_t monotonicSeconds() const override;
};

}  // namespace quorvane
