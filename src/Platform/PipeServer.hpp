#pragma once
// The server end of a local pipe that only tells that a client came: a later start of
// Quorvane connects to the running one's to ask it to come to the front. Clients reach
// it through PipeClient under the same name.
#include <functional>
#include <memory>
#include <string>

#include "Platform/Result.hpp"

namespace quorvane {

// A name being served. Destroying it stops serving at once: a connect still pending is
// woken, the serving thread is joined (a callback it is running ends first, none starts
// after), and on Linux the socket file goes.
class ServedPipe {
public:
    ServedPipe() = default;
    ServedPipe(const ServedPipe&) = delete;  // it owns its thread
    ServedPipe& operator=(const ServedPipe&) = delete;
    virtual ~ServedPipe() = default;
};

// What the server does with a socket file at its address that no server answers at
// (Linux; a named pipe leaves nothing behind). Only a caller holding the lock that makes
// it the name's one rightful server may remove it: without that lock the file may be a
// starting server's, bound but not yet listening.
enum class LeftoverSocket { Refuse, Remove };

class PipeServer {
public:
    virtual ~PipeServer() = default;
    // Serves `name` to this user's processes on this machine only. `onConnection` runs on
    // the server's own thread once for each client that connects, which is then hung up
    // on. A name another process already serves is refused (servedAlreadyText of PipeName.hpp), never
    // shared with it.
    virtual Result<std::unique_ptr<ServedPipe>> serve(const std::string& name, LeftoverSocket leftover,
                                                      std::function<void()> onConnection) = 0;
};

}  // namespace quorvane
