#pragma once
#include "Platform/PipeClient.hpp"

namespace quorvane {

// AF_UNIX stream sockets in the user's runtime folder.
class LinuxPipeClient final : public PipeClient {
public:
    Result<std::unique_ptr<PipeConnection>> open(const std::string& name) override;
};

}  // namespace quorvane
