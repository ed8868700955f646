#include "Platform/ImageNameMatch.hpp"

#include "Shared/CaseFolding.hpp"
#include "Platform/ImageNameCase.hpp"

namespace quorvane {

bool sameImageName(std::string_view a, std::string_view b) {
    return imageNameCase() == NameCase::IgnoreCase ? equalIgnoringCase(a, b) : a == b;
}

}  // namespace quorvane
