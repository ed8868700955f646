// The Linux form of the pipe address: an AF_UNIX socket file in a private folder.
#include "Platform/PipeName.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorvane {
namespace {

std::string octalMode(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777u);
    return text;
}

// The fallback folder lies in a folder everyone can write to, so it is only trusted
// when it is a real folder of this user that nobody else may enter.
Error checkPrivateFolder(const std::string& folder, unsigned userId) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) return "stat " + folder + ": " + std::strerror(errno);
    if (S_ISLNK(status.st_mode)) return folder + " is a symbolic link, not a private folder";
    if (!S_ISDIR(status.st_mode)) return folder + " is not a folder";
    if (status.st_uid != userId)
        return folder + " belongs to user " + std::to_string(status.st_uid) + ", not to user " + std::to_string(userId);
    if ((status.st_mode & 077u) != 0)
        return folder + " is open to other users (mode " + octalMode(status.st_mode) + ")";
    return std::nullopt;
}

Error preparePrivateFolder(const std::string& folder, PipeRole role, unsigned userId) {
    if (role == PipeRole::Server && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "mkdir " + folder + ": " + std::strerror(errno);
    return checkPrivateFolder(folder, userId);
}

bool trustedRuntimeFolder(const std::optional<std::string>& runtime, unsigned userId) {
    return runtime && !runtime->empty() && runtime->front() == '/' && !checkPrivateFolder(*runtime, userId);
}

PipeEnvironment currentEnvironment() {
    PipeEnvironment environment;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) environment.runtimeDir = runtime;
    environment.userId = static_cast<unsigned>(::getuid());
    return environment;
}

}  // namespace

std::string chosenPipeFolder(const PipeEnvironment& environment) {
    if (trustedRuntimeFolder(environment.runtimeDir, environment.userId)) return *environment.runtimeDir;
    return fallbackPipeFolder(environment);
}

Result<std::string> localPipeAddress(std::string_view name, PipeRole role, const PipeEnvironment& environment) {
    const std::string folder = chosenPipeFolder(environment);
    if (folder == fallbackPipeFolder(environment)) {
        if (auto error = preparePrivateFolder(folder, role, environment.userId))
            return Result<std::string>::failure(*error);
    }
    std::string address = folder + "/" + std::string(name);
    if (address.size() >= sizeof(sockaddr_un::sun_path))
        return Result<std::string>::failure("socket path " + address + " is too long");
    return Result<std::string>::success(std::move(address));
}

Result<std::string> localPipeAddress(std::string_view name, PipeRole role) {
    return localPipeAddress(name, role, currentEnvironment());
}

bool pipeServerAnswers(const std::string& address) {
    sockaddr_un socketAddress{};
    if (address.size() >= sizeof socketAddress.sun_path) return false;
    socketAddress.sun_family = AF_UNIX;
    std::memcpy(socketAddress.sun_path, address.c_str(), address.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) == 0;
    ::close(fd);
    return answered;
}

Error serveFirst(const std::string& address, const std::function<Error()>& listen) {
    // The socket lives in a folder only this user may enter: only our own programs
    // could take it between the look and the listen.
    if (pipeServerAnswers(address)) return servedAlreadyText(address);
    return listen();
}

}  // namespace quorvane
