#include "Platform/ImageNameCase.hpp"

namespace quorvane {

NameCase imageNameCase() { return NameCase::IgnoreCase; }

}  // namespace quorvane
