// The Windows form of the pipe address: a named pipe needs no folder.
#include "Platform/PipeName.hpp"

#include <windows.h>

#include "Platform/Windows/Handle.hpp"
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

Error serveFirst(const std::string& address, const std::function<Error()>& listen) {
    auto path = windows::wideFromUtf8(address);
    if (!path.ok()) return "serve " + address + ": " + *path.error;
    // Wine creates a first instance even where the name is served; the probe sees that.
    if (pipeServerAnswers(address)) return servedAlreadyText(address);
    // The same open mode, type and instance limit as a QLocalServer's instances, which
    // join this one; no client can be waiting for an address nobody served yet.
    windows::Handle first(
        CreateNamedPipeW(path.value.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr));
    if (!first) {
        // Another server's name, or one whose instance limit it has reached.
        const DWORD code = GetLastError();
        if (code == ERROR_ACCESS_DENIED || code == ERROR_PIPE_BUSY) return servedAlreadyText(address);
        return windows::lastErrorText("serve " + address);
    }
    return listen();
}

}  // namespace quorvane
