#pragma once
#include <string>

#include "Platform/ProcessKiller.hpp"

namespace quorvane {

// Ends processes with signals; finds them by image name in a /proc tree.
class LinuxProcessKiller final : public ProcessKiller {
public:
    explicit LinuxProcessKiller(std::string procRoot = "/proc") : procRoot_(std::move(procRoot)) {}
    // SIGKILL to every process of our real uid named `imageName`, never to ourselves.
    Error killByImageName(const std::string& imageName) override;
    std::optional<TerminateFailure> terminate(std::int32_t pid) override;

private:
    std::string procRoot_;
};

}  // namespace quorvane
