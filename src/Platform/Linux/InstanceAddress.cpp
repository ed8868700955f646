#include "Platform/InstanceAddress.hpp"

#include "Platform/PipeName.hpp"

namespace quorvane {

Result<InstanceAddress> instanceAddress(std::string_view key) {
    auto socket = localPipeAddress("quorvane-" + std::string(key), PipeRole::Server);
    if (!socket.ok()) return Result<InstanceAddress>::failure(*socket.error);
    return Result<InstanceAddress>::success({socket.value, socket.value + ".lock"});
}

void allowRunningInstanceToComeForward() {}

}  // namespace quorvane
