#pragma once
#include "Platform/Clock.hpp"

namespace quorvane {

class WindowsClock final : public Clock {
public:
    std::tm localNow() const override;
};

}  // namespace quorvane
