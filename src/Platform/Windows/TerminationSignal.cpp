// Windows ends a process outright (TerminateProcess), so there is nothing to catch.
#include "Platform/TerminationSignal.hpp"

namespace quorvane {

int terminationRequestDescriptor() { return -1; }

}  // namespace quorvane
