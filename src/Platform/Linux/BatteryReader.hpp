#pragma once
#include <string>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

// Reads batteries from the kernel's power_supply class folder.
class LinuxBatteryReader final : public BatteryReader {
public:
    explicit LinuxBatteryReader(std::string root = "/sys/class/power_supply") : root_(std::move(root)) {}
    BatteryList ListBatteries() const override;
    BatteryList ListBatteriesWithDetail() const override;

private:
    BatteryList read(bool withDetail) const;
    std::string root_;
};

}  // namespace quorvane
