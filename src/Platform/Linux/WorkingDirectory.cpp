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

// File work walks one folder at a time from a descriptor, so no whole path is bounded.
std::optional<std::size_t> longestOpenablePath() { return std::nullopt; }

Error changeWorkingDirectory(const std::string& path) {
    if (::chdir(path.c_str()) != 0) return "chdir " + path + ": " + std::strerror(errno);
    return std::nullopt;
}

std::optional<std::string> environmentVariable(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

Result<std::string> canonicalPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return Result<std::string>::failure("realpath " + path + ": " + std::strerror(errno));
    return Result<std::string>::success(resolved.get());
}

bool folderIsWritable(const std::string& folder) {
    // access() answers for the real user and sees a read-only mount, even for root.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

Result<std::string> perUserDataTree() {
    return xdgDataTree(environmentVariable("XDG_DATA_HOME"), environmentVariable("HOME"));
}

}  // namespace quorvane
