#include "Platform/WorkingDirectory.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quorvane {

Result<std::string> currentWorkingDirectory() {
    std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    if (!path) return Result<std::string>::failure(std::string("getcwd: ") + std::strerror(errno));
    return Result<std::string>::success(path.get());
}

Error changeWorkingDirectory(const std::string& path) {
    if (::chdir(path.c_str()) != 0) return "chdir " + path + ": " + std::strerror(errno);
    return std::nullopt;
}

std::optional<std::string> environmentVariable(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

}  // namespace quorvane
