#include "Platform/TerminationSignal.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quorvane {
namespace {

int writeEnd = -1;

void onTerminationRequest(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // write() is async-signal-safe; the event loop reads the byte from the other end.
    [[maybe_unused]] ssize_t ignored = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

int installHandlers() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return -1;
    writeEnd = ends[0];
    struct sigaction action {};
    action.sa_handler = onTerminationRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0) return -1;
    return ends[1];
}

}  // namespace

int terminationRequestDescriptor() {
    static const int readEnd = installHandlers();
    return readEnd;
}

}  // namespace quorvane
