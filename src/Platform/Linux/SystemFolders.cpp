#include "Platform/SystemFolders.hpp"

#include <array>

namespace quorvane {

bool inSystemFolder(std::string_view exePath) {
    // Where a desktop's helpers and daemons live.
    static constexpr std::array<std::string_view, 4> prefixes{"/usr/libexec/", "/usr/lib/systemd/", "/usr/sbin/",
                                                              "/sbin/"};
    for (auto prefix : prefixes)
        if (exePath.starts_with(prefix)) return true;
    return false;
}

}  // namespace quorvane
