#pragma once
// One attribute file of a sysfs device folder, read whole and trimmed.
#include <cstdint>
#include <string>

#include "Platform/Result.hpp"

namespace quorvane {

// The attribute's text without its trailing newline; the failure carries the OS text.
Result<std::string> readAttribute(const std::string& path);
// The attribute as a signed decimal integer (sysfs reports µ-units as integers).
Result<std::int64_t> readIntegerAttribute(const std::string& path);

}  // namespace quorvane
