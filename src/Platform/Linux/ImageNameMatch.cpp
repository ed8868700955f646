#include "Platform/ImageNameMatch.hpp"

namespace quorvane {

bool sameImageName(std::string_view a, std::string_view b) { return a == b; }

}  // namespace quorvane
