#include "Platform/Windows/ProcessExit.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace quorvane {

void WindowsProcessExit::exitNow(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Ends every thread at once and runs no exit handlers, not even those of the DLLs.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status);
}

}  // namespace quorvane
