#pragma once
#include "Platform/PipeServer.hpp"

namespace quorvane {

// Inbound named pipes \\.\pipe\<name> of one instance, created as the name's first and
// open to this user (and the system) alone, refusing clients from other machines. One
// thread per served name waits on an overlapped ConnectNamedPipe and on the stop event.
class WindowsPipeServer final : public PipeServer {
public:
    Result<std::unique_ptr<ServedPipe>> serve(const std::string& name, LeftoverSocket leftover,
                                              std::function<void()> onConnection) override;
};

}  // namespace quorvane
