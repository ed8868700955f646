#pragma once
#include <mutex>
#include <vector>

#include "Platform/ProcessLauncher.hpp"
#include "Platform/Windows/Handle.hpp"

namespace quorvane {

class WindowsProcessLauncher final : public ProcessLauncher {
public:
    Error startDetached(const std::string& program, const std::vector<std::string>& arguments) override;
    // Keeps the started process's handle until a later identified start finds it ended:
    // meanwhile the system gives its id to no other process, so the identity cannot name one.
    Result<ProcessIdentity> startDetachedIdentified(const std::string& program,
                                                    const std::vector<std::string>& arguments) override;
    Error startInheritingStreams(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<StartFailure> startAsRecorded(const std::string& program, const LaunchRecord& launch) override;
    Result<std::string> ownExecutablePath() const override;
    std::vector<std::string> ownArguments() const override;

private:
    std::mutex mutex_;
    std::vector<windows::Handle> identifiedStarts_;
};

}  // namespace quorvane
