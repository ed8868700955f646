#pragma once
#include "Platform/PipeClient.hpp"

namespace quorvane {

// Client ends of named pipes \\.\pipe\<name>, opened for writing only.
class WindowsPipeClient final : public PipeClient {
public:
    Result<std::unique_ptr<PipeConnection>> open(const std::string& name, std::int32_t serverPid) override;
};

}  // namespace quorvane
