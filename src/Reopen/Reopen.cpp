#include "Reopen/Reopen.hpp"

namespace quorvane {

// PLACEHOLDER until reopen lands.
void Reopen_function(const Platform&) {}

}  // namespace quorvane
