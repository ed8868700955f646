#include "Platform/Linux/PipeClient.hpp"

namespace quorvane {

// PLACEHOLDER until the pipe client lands.
Result<std::unique_ptr<PipeConnection>> LinuxPipeClient::open(const std::string&) {
    return Result<std::unique_ptr<PipeConnection>>::failure("not built");
}

}  // namespace quorvane
