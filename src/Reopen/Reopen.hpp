#pragma once
#include <string>
#include <vector>

#include "Optmizer/ClosedProgramsLog.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

// What one reopen did: how many programs started, and the paths that failed to.
struct ReopenOutcome {
    std::size_t started = 0;
    std::vector<std::string> failed;
    // Paths that did not start because they ask for administrator rights.
    std::vector<std::string> needElevation;
    // Programs, or the log naming them, that another user could have changed: not run.
    std::vector<std::string> refused;
};

// The folder a program's file is in, as a launch record names its working folder: "" for
// a bare name. Backslashes separate folders only in a Windows path (a drive letter, or
// "\\" at the start); a folder that is a root keeps its separator ("/", "C:\").
std::string programFolder(const std::string& exePath);

// Prints `exePath` and starts it, as `launch` records when given (its arguments, in its
// working folder), else without arguments in the program's own folder (a bare name in
// the current one); false when the start failed.
bool reopenProgram(const Platform& platform, const std::string& exePath, const std::optional<LaunchRecord>& launch,
                   ReopenOutcome& outcome);

// Starts each of `programs` again, as it was started; a failed one does not stop the rest.
// Gives those that started.
std::vector<ClosedProgram> reopenPrograms(const Platform& platform, const std::vector<ClosedProgram>& programs,
                                          ReopenOutcome* outcome = nullptr);

// Starts again every program named in the closed-programs log, as the launch file beside
// it records when it names the program. An unreadable log or a
// line too long gives the message of a logged stop for the caller to make. `outcome`,
// when given, receives what was started and what failed.
Error Reopen_function(const Platform& platform, ReopenOutcome* outcome = nullptr);

// The count started and, when any failed, the paths that did not start; that there is
// nothing to reopen yet when the log names no program (or there is none).
Notice reopenNotice(const ReopenOutcome& outcome);

}  // namespace quorvane
