#include "Platform/WorkingDirectory.hpp"

namespace quorvane {

Result<std::string> xdgDataTree(const std::optional<std::string>& xdgDataHome, const std::optional<std::string>& home) {
    const auto absolute = [](const std::optional<std::string>& path) {
        return path && !path->empty() && path->front() == '/';
    };
    const auto below = [](std::string folder, const char* relative) {
        if (folder.back() != '/') folder += '/';
        return Result<std::string>::success(folder + relative);
    };
    if (absolute(xdgDataHome)) return below(*xdgDataHome, "quorvane");
    if (absolute(home)) return below(*home, ".local/share/quorvane");
    return Result<std::string>::failure(
        "no folder for the user's data: neither XDG_DATA_HOME nor HOME is an absolute path");
}

}  // namespace quorvane
