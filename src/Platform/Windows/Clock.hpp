#pragma once
#include "Platform/Clock.hpp"

namespace quorvane {

class WindowsClock final : public Clock {
public:
    std::tm localNow() const override;
    std::int64_t secondsSinceEpoch() const override;
};

}  // namespace quorvane
