#pragma once
#include "Platform/PipeClient.hpp"

namespace quorvane {

// Client ends of named pipes \\.\pipe\<name>, opened for writing only. Writes are
// overlapped, so one the server takes nothing of for the stall limit is cancelled.
class WindowsPipeClient final : public PipeClient {
public:
    explicit WindowsPipeClient(std::chrono::milliseconds stallLimit = kPipeStallLimit) : stallLimit_(stallLimit) {}

    Result<std::unique_ptr<PipeConnection>> open(const std::string& name, std::int32_t serverPid) override;

private:
    std::chrono::milliseconds stallLimit_;
};

}  // namespace quorvane
