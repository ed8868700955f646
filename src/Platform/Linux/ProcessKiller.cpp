#include "Platform/Linux/ProcessKiller.hpp"

namespace quorvane {

// PLACEHOLDER until process control lands.
Error LinuxProcessKiller::killByImageName(const std::string&) { return "not built"; }
std::optional<TerminateFailure> LinuxProcessKiller::terminate(std::int32_t) { return TerminateFailure{TerminateStep::Open, "not built"}; }

}  // namespace quorvane
