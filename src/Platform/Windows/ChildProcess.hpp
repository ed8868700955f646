#pragma once
// Starting a child process with CreateProcessW: the program looked up on PATH when it
// is a bare name, the arguments quoted so the child reads them back unchanged, and
// only the three chosen standard handles inherited.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Result.hpp"
#include "Platform/Windows/Handle.hpp"

namespace quorvane::windows {

enum class ChildStreams {
    AllNull,        // input, output and error on the NUL device; detached from the console
    InheritAll,     // this process's own three streams
    NullInputOnly,  // input on NUL, output and error this process's own
};

// The full path of a bare program name from the PATH folders (".exe" added when the
// name has no extension); the working folder is not searched. Names with a folder are kept.
Result<std::wstring> findProgram(const std::string& program);

// Starts `program` again as it ran: its own console when it is a console program (none
// for a window program), no handle of this process inherited, in `folder`. The system's
// error code comes with the failure.
struct RestartFailure {
    std::string text;
    DWORD code = 0;
};
std::optional<RestartFailure> startInFolder(const std::string& program, const std::vector<std::string>& arguments,
                                            const std::string& folder);

// Starts the child and returns its process handle.
Result<Handle> startChild(const std::string& program, const std::vector<std::string>& arguments, ChildStreams streams);

// Waits at most `limit` for the child to end and gives its exit status. A child that
// has not ended by then is ended by force and fails as "<what> did not answer within
// N ms", so no caller waits without end on a program that hangs.
Result<DWORD> waitForChild(const Handle& child, std::chrono::milliseconds limit, const std::string& what);

}  // namespace quorvane::windows
