#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Platform.hpp"

namespace quorvane {

// One surveyed process.
struct ProcessInfo {
    std::int32_t Pid = 0;
    std::string Name;     // image name; empty when the name query failed
    std::string ExePath;  // empty when the path query failed
    double CPUUsage = 0;  // percent over the process's whole life
    std::string User;     // "DOMAIN\account"; empty (or "\") when the query failed
};

// Processes at 0.5 percent CPU or more, highest first, one per image name (the busiest).
// A failure to list the processes prints its line and gives the listing's error; the
// caller must then end the process with status 1 (Stop::printed()).
Result<std::vector<ProcessInfo>> ProcessVerifier_function(const Platform& platform);

}  // namespace quorvane
