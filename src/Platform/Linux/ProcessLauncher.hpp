/*
 * Linux side of the ProcessLauncher interface: starts programs detached, on inherited streams or
 * from a launch record, and gives the running process's own path and arguments.
 */
#pragma once
#include "Platform/ProcessLauncher.hpp"

namespace quorvane {

class LinuxProcessLauncher final : public ProcessLauncher {
public:
    Error startDetached(const std::string& program, const std::vector<std::string>& arguments) override;
    Result<ProcessIdentity> startDetachedIdentified(const std::string& program,
                                                    const std::vector<std::string>& arguments) override;
    Error startInheritingStreams(const std::string& program, const std::vector<std::string>& arguments) override;
    // The optional holds a failure, so an empty one means the start succeeded.
    std::optional<StartFailure> startAsRecorded(const std::string& program, const LaunchRecord& launch) override;
    Result<std::string> ownExecutablePath() const override;
    // Unlike the path above, this has no error channel for a failed read.
    std::vector<std::string> ownArguments() const override;
};

}  // namespace quorvane
