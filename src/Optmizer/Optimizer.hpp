#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Common/LoggedStop.hpp"
#include "Optmizer/ClosedProgramsLog.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

// True unless the whitelist holds exactly the JSON string "true" for `name`.
bool NotInWhitelist(const std::string& name, const WhitelistMap& whitelist);

// Closes, by force and by image name, every running candidate the user has not
// whitelisted, and logs them. Quorvane itself is never closed. The log is written
// before the first program is closed, so a failed write closes nothing. A failed
// survey, log or whitelist gives the stop for the caller to make; nothing after it ran.
// `closed`, when given, receives the names whose close succeeded, in that order.
std::optional<Stop> Optimizer_function(const Platform& platform, std::vector<std::string>* closed = nullptr);

}  // namespace quorvane
