#include "Platform/SystemFolders.hpp"

#include <array>

namespace quorvane {

// Where a desktop's helpers and daemons live.
std::span<const std::string_view> systemFolderPrefixes() {
    static constexpr std::array<std::string_view, 4> prefixes{"/usr/libexec/", "/usr/lib/systemd/", "/usr/sbin/",
                                                              "/sbin/"};
    return prefixes;
}

}  // namespace quorvane
