#pragma once
#include <string_view>

namespace quorvane {

// Whether two image names name the same program on this platform, as imageNameCase
// says: byte for byte on Linux, whose file names are bytes; letter case ignored (simple
// case folding) on Windows, whose file names are.
bool sameImageName(std::string_view a, std::string_view b);

}  // namespace quorvane
