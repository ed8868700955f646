// The Windows form of the pipe address: a named pipe needs no folder.
#include "Platform/PipeName.hpp"

namespace quorvane {

Result<std::string> localPipeAddress(std::string_view name, PipeRole, const PipeEnvironment&) {
    return Result<std::string>::success(windowsPipePath(name));
}

Result<std::string> localPipeAddress(std::string_view name, PipeRole role) {
    return localPipeAddress(name, role, PipeEnvironment{});
}

}  // namespace quorvane
