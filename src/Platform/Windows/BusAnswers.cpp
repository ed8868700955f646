#include "Platform/SystemBus.hpp"

namespace quorvane {

// Windows has no system bus to ask.
bool busAnswers(std::string_view, std::chrono::milliseconds) { return false; }

}  // namespace quorvane
