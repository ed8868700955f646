#pragma once
#include <string>
#include <vector>

namespace quorvane {

// The data tree's folders whose files Quorvane replaces whole: the whitelist's, the
// language choice's and the closed-programs log's.
std::vector<std::string> replacedFileFolders();

}  // namespace quorvane
