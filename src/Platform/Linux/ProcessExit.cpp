#include "Platform/Linux/ProcessExit.hpp"

#include <unistd.h>

#include <cstdio>

namespace quorvane {

void LinuxProcessExit::exitNow(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

}  // namespace quorvane
