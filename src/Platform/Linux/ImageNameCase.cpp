#include "Platform/ImageNameCase.hpp"

namespace quorvane {

NameCase imageNameCase() { return NameCase::Exact; }

}  // namespace quorvane
