#include "Platform/BatteryErrors.hpp"

namespace quorvane {

// PLACEHOLDER until the battery reader lands.
BatteryList assembleBatteryList(const std::vector<RawBattery>&) { return {}; }

}  // namespace quorvane
