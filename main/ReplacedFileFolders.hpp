#pragma once
#include <string>
#include <vector>

namespace quorvane {

// The data tree's folders whose files Quorvane replaces whole, each once: the whitelist's
// and the settings', the language choice's, and the logs' (the closed-programs log, the
// battery histories).
std::vector<std::string> replacedFileFolders();

}  // namespace quorvane
