#include "Platform/Linux/BatteryReader.hpp"

namespace quorvane {

// PLACEHOLDER until the sysfs reader lands.
BatteryList LinuxBatteryReader::ListBatteries() const { return {}; }

}  // namespace quorvane
