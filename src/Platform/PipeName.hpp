#pragma once
// Where a local pipe lives. The overlay program serves it and Quorvane's pipe client
// connects to it, so both take the address from here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Result.hpp"

namespace quorvane {

// The pipe the overlay program serves and the feed writes to.
inline constexpr std::string_view kOverlayPipeName = "MyPipe";

// The server may create the private fallback folder; a client creates nothing.
enum class PipeRole { Client, Server };

// What the Linux address depends on, so tests can point it at a temp folder.
struct PipeEnvironment {
    std::optional<std::string> runtimeDir;  // $XDG_RUNTIME_DIR, when set
    std::string tempRoot = "/tmp";
    unsigned userId = 0;
};

// Windows: "\\.\pipe\<name>".
std::string windowsPipePath(std::string_view name);
// Whether `name` stays inside the pipe folder: not empty, no separator, which would lead
// an open or a create out of it.
bool isPlainPipeName(std::string_view name);

// "<tempRoot>/quorvane-<uid>": used when there is no usable runtime folder.
std::string fallbackPipeFolder(const PipeEnvironment& environment);

// The folder our sockets go in (Linux): the runtime folder when it is an absolute path
// to a real folder of this user that nobody else may enter, else the fallback folder
// (which the caller must check before use). The one place this choice is made.
std::string chosenPipeFolder(const PipeEnvironment& environment);

// The full address of pipe `name` on this OS. On Linux a socket file in the runtime
// folder, else in the fallback folder, which must be a real folder (not a symlink)
// owned by this user and closed to others; the server creates it with mode 0700.
Result<std::string> localPipeAddress(std::string_view name, PipeRole role);
// The same with an explicit environment (Linux; tests).
Result<std::string> localPipeAddress(std::string_view name, PipeRole role, const PipeEnvironment& environment);

// Whether a server already answers at `address`, found without waiting for it: on
// Windows a pipe of that name exists, with a free instance or none; on Linux a connect
// to the socket is accepted (a socket file left by a dead server is no answer).
bool pipeServerAnswers(const std::string& address);

// The refusal of a server that finds another one at `address`.
std::string servedAlreadyText(const std::string& address);

// Runs `listen` (a server's start at `address`) only as the address's first server, so
// it never shares the address with another one, and gives its failure or the refusal
// above. A live server is looked for first (pipeServerAnswers); on Windows the name is
// then held by a first instance of the pipe (FILE_FLAG_FIRST_PIPE_INSTANCE, which fails
// where any process serves the name), given up once `listen` has returned, so no other
// server can take the name between the look and the listen.
Error serveFirst(const std::string& address, const std::function<Error()>& listen);

}  // namespace quorvane
