#pragma once
#include <string>

namespace quorvane {

// Where the system keeps a history of the batteries that Quorvane may read (UPower's
// folder on Linux); empty where there is none. One definition per OS, picked by the build.
std::string systemBatteryHistoryFolder();

}  // namespace quorvane
