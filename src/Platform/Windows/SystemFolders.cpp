#include "Platform/SystemFolders.hpp"

namespace quorvane {

// The Windows folder is caught by the path test's texts already.
std::span<const std::string_view> systemFolderPrefixes() { return {}; }

}  // namespace quorvane
