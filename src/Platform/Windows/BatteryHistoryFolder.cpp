#include "Platform/BatteryHistoryFolder.hpp"

namespace quorvane {

// Windows keeps no battery history in a form Quorvane reads.
std::string systemBatteryHistoryFolder() { return {}; }

}  // namespace quorvane
