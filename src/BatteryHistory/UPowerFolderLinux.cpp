#include "BatteryHistory/UPowerHistory.hpp"

namespace quorvane {

std::string upowerHistoryFolder() { return "/var/lib/upower"; }

}  // namespace quorvane
