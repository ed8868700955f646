#pragma once
// Where the running instance of a data tree can be found: a lock file that says it runs
// and a local pipe it serves (PipeServer) that a second start connects to. Both are the
// user's own: on Linux in the overlay pipe's private folder, on Windows a named pipe with
// the user's SID in its name and a lock file in the account's temp folder.
#include <string>
#include <string_view>

#include "Platform/Result.hpp"

namespace quorvane {

struct InstanceAddress {
    std::string lockFile;
    // The name the holder serves under and a later start opens through the pipe port
    // (PipeClient), which checks who serves it: on Windows the lock holder's process,
    // reached as a client the server may identify but not act as; on Linux a server of
    // this user.
    std::string pipeName;
};

// `key` names the data tree (letters and digits only).
Result<InstanceAddress> instanceAddress(std::string_view key);

// Lets the running instance take the foreground when this process asks it to (Windows
// refuses that to a process the user is not working with otherwise); nothing on Linux.
void allowRunningInstanceToComeForward();

}  // namespace quorvane
