#pragma once
#include <string>

#include "Platform/BatteryReader.hpp"

namespace quorvane::reference {

// The benchmark's reference reader (see TodayBatteryReader.cpp).
class TodayBatteryReader final : public BatteryReader {
public:
    explicit TodayBatteryReader(std::string root) : root_(std::move(root)) {}
    BatteryList ListBatteries() const override;

private:
    std::string root_;
};

}  // namespace quorvane::reference
