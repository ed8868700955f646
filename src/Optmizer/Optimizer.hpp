#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Common/LoggedStop.hpp"
#include "Optmizer/ClosedProgramsLog.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

// True unless the whitelist holds exactly the JSON string "true" for `name`.
bool NotInWhitelist(const std::string& name, const WhitelistMap& whitelist);

// The printed line of a run refused because the whitelist file holds something other
// than a JSON object.
inline constexpr const char* kBrokenWhitelistMessage =
    "O arquivo src/Configurations/whitelist.json não contém um objeto JSON; nenhum programa foi encerrado.";

// How a run ended: a stop for the caller to make, or a failure the user must also see
// in the notice line (its line is printed already).
struct OptimizeOutcome {
    std::optional<Stop> stop;
    std::optional<Notice> notice;
    // False when the run closed nothing because the whitelist could not be read as one.
    bool ran = true;
};

// Closes, by force and by image name, every running candidate the user has not
// whitelisted, and logs them. Quorvane itself is never closed. The log is written
// before the first program is closed, so a failed write closes nothing; a program that
// could not be closed is taken out of the log again. A failed survey, log or whitelist
// read gives the stop for the caller to make; nothing after it ran. A whitelist that
// does not parse closes nothing. `closed`, when given, receives the names whose close
// succeeded, in that order.
OptimizeOutcome Optimizer_function(const Platform& platform, std::vector<std::string>* closed = nullptr);

// Whether an image name is one a run must never close.
using ProtectedName = std::function<bool(const std::string& name)>;

// The same run without any dialog around it, for a game's start: besides Quorvane and
// the whitelist, no program `isProtected` names is closed. `closed` receives the
// programs whose close succeeded, with their paths, in order.
OptimizeOutcome optimizeWithout(const Platform& platform, const ProtectedName& isProtected,
                                std::vector<ProcessInfo>& closed);

}  // namespace quorvane
