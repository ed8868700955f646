#pragma once
#include <chrono>
#include <optional>

#include "Platform/PipeClient.hpp"
#include "Platform/PipeName.hpp"

namespace quorvane {

// AF_UNIX stream sockets in the user's runtime folder (see PipeName.hpp). A client
// connects to a socket a server of the same user already listens on; it creates no
// file or folder.
class LinuxPipeClient final : public PipeClient {
public:
    LinuxPipeClient() = default;
    // Resolves names in `environment` instead of the process's own (tests).
    explicit LinuxPipeClient(PipeEnvironment environment, std::chrono::milliseconds stallLimit = kPipeStallLimit);

    Result<std::unique_ptr<PipeConnection>> open(const std::string& name, std::int32_t serverPid) override;

private:
    std::optional<PipeEnvironment> environment_;
    std::chrono::milliseconds stallLimit_ = kPipeStallLimit;
};

}  // namespace quorvane
