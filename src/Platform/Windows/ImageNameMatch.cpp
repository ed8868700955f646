#include "Platform/ImageNameMatch.hpp"

#include "Platform/CaseFolding.hpp"

namespace quorvane {

bool sameImageName(std::string_view a, std::string_view b) { return equalIgnoringCase(a, b); }

}  // namespace quorvane
