#pragma once
#include "Platform/BatteryReader.hpp"

namespace quorvane {

// Reads every battery device through SetupAPI and the battery class IOCTLs.
class WindowsBatteryReader final : public BatteryReader {
public:
    BatteryList ListBatteries() const override;
    BatteryList ListBatteriesWithDetail() const override;

private:
    BatteryList read(bool withDetail) const;
};

}  // namespace quorvane
