#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Result.hpp"

namespace quorvane {

// How long a write waits for an overlay that takes nothing before it fails, so a stop
// request never waits on a write for longer than that.
inline constexpr std::chrono::milliseconds kPipeStallLimit{1000};

// The failure of a write the overlay at `address` took nothing of for `limit`.
inline std::string stalledWriteText(const std::string& address, std::chrono::milliseconds limit) {
    return "write " + address + ": the overlay has read nothing for " + std::to_string(limit.count()) + " ms";
}

// A write-only client end of the overlay's local pipe.
class PipeConnection {
public:
    virtual ~PipeConnection() = default;
    // One blocking write of all of `bytes`; fails once the server side has gone or has
    // taken nothing for the stall limit, never by raising a signal.
    virtual Error write(std::string_view bytes) = 0;
};

class PipeClient {
public:
    virtual ~PipeClient() = default;
    // Opens an existing pipe served under `name` (for example "MyPipe") by the process
    // `serverPid`; creates nothing. Windows pipe names are machine-wide, so there a pipe
    // served by any other process is refused.
    virtual Result<std::unique_ptr<PipeConnection>> open(const std::string& name, std::int32_t serverPid) = 0;
};

}  // namespace quorvane
