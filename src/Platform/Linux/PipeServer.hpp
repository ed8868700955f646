#pragma once
#include <optional>

#include "Platform/PipeName.hpp"
#include "Platform/PipeServer.hpp"

namespace quorvane {

// AF_UNIX stream sockets in the user's private runtime folder (see PipeName.hpp), the
// socket file itself open to this user only. One thread per served name waits in poll
// on the socket and on an eventfd that stopping writes to.
class LinuxPipeServer final : public PipeServer {
public:
    LinuxPipeServer() = default;
    // Resolves names in `environment` instead of the process's own (tests).
    explicit LinuxPipeServer(PipeEnvironment environment) : environment_(std::move(environment)) {}

    Result<std::unique_ptr<ServedPipe>> serve(const std::string& name, LeftoverSocket leftover,
                                              std::function<void()> onConnection) override;

private:
    std::optional<PipeEnvironment> environment_;
};

}  // namespace quorvane
