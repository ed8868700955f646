// The Windows form of the pipe address: a named pipe needs no folder.
#include "Platform/PipeName.hpp"

#include <windows.h>

#include "Platform/Windows/WideText.hpp"

namespace quorvane {

Result<std::string> localPipeAddress(std::string_view name, PipeRole, const PipeEnvironment&) {
    return Result<std::string>::success(windowsPipePath(name));
}

Result<std::string> localPipeAddress(std::string_view name, PipeRole role) {
    return localPipeAddress(name, role, PipeEnvironment{});
}

bool pipeServerAnswers(const std::string& address) {
    // Asks only whether an instance exists; a connect would take the overlay's one
    // instance and, on a busy pipe, wait.
    if (WaitNamedPipeW(windows::toWide(address).c_str(), 1)) return true;
    return GetLastError() == ERROR_SEM_TIMEOUT;  // every instance busy: still served
}

}  // namespace quorvane
