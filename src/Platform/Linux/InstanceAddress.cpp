#include "Platform/InstanceAddress.hpp"

#include "Platform/PipeName.hpp"

namespace quorvane {

Result<InstanceAddress> instanceAddress(std::string_view key) {
    const std::string name = "quorvane-" + std::string(key);
    auto socket = localPipeAddress(name, PipeRole::Server);
    if (!socket.ok()) return Result<InstanceAddress>::failure(*socket.error);
    return Result<InstanceAddress>::success({socket.value + ".lock", name});
}

void allowRunningInstanceToComeForward() {}

}  // namespace quorvane
