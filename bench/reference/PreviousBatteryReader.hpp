#pragma once
#include <string>

#include "Platform/BatteryReader.hpp"

namespace quorvane::reference {

// The benchmark's reference reader (see PreviousBatteryReader.cpp).
class PreviousBatteryReader final : public BatteryReader {
public:
    explicit PreviousBatteryReader(std::string root) : root_(std::move(root)) {}
    BatteryList ListBatteries() const override;

private:
    std::string root_;
};

}  // namespace quorvane::reference
