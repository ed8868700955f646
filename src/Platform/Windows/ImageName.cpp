#include "Platform/Windows/ImageName.hpp"

#include "Shared/CaseFolding.hpp"

namespace quorvane::windows {

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Error refuseImageName(const std::string& imageName, const std::string& ownImageName) {
    if (imageName.empty()) return "no image name given to taskkill";
    if (imageName.find_first_of("*?") != std::string::npos)
        return "image name " + imageName + " is a pattern, not a name";
    if (equalIgnoringCase(imageName, ownImageName)) return "image name " + imageName + " is this program's own";
    return std::nullopt;
}

}  // namespace quorvane::windows
