#pragma once
#include <string>
#include <vector>

#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

// What one reopen did: how many programs started, and the paths that failed to.
struct ReopenOutcome {
    std::size_t started = 0;
    std::vector<std::string> failed;
};

// Starts again every program named in the closed-programs log. An unreadable log or a
// line too long gives the message of a logged stop for the caller to make. `outcome`,
// when given, receives what was started and what failed.
Error Reopen_function(const Platform& platform, ReopenOutcome* outcome = nullptr);

// The count started and, when any failed, the paths that did not start; that there is
// nothing to reopen yet when the log names no program (or there is none).
Notice reopenNotice(const ReopenOutcome& outcome);

}  // namespace quorvane
