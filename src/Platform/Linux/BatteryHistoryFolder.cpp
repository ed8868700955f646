#include "Platform/BatteryHistoryFolder.hpp"

namespace quorvane {

std::string systemBatteryHistoryFolder() { return "/var/lib/upower"; }

}  // namespace quorvane
