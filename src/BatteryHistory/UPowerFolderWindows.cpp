#include "BatteryHistory/UPowerHistory.hpp"

namespace quorvane {

// Windows keeps no history that Quorvane reads.
std::string upowerHistoryFolder() { return {}; }

}  // namespace quorvane
