#pragma once
// The whitelist file: one JSON object (JsonFiles/JsonObject.hpp) from image name to any
// JSON value; `isListed` names the programs Optimize never closes.
#include "JsonFiles/JsonObject.hpp"

namespace quorvane {

inline constexpr const char* kWhitelistPath = "src/Configurations/whitelist.json";

}  // namespace quorvane
