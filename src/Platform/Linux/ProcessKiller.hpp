#pragma once
#include <string>

#include "Platform/ProcessKiller.hpp"

namespace quorvane {

class LinuxProcessKiller final : public ProcessKiller {
public:
    explicit LinuxProcessKiller(std::string procRoot = "/proc") : procRoot_(std::move(procRoot)) {}
    Error killByImageName(const std::string& imageName) override;
    std::optional<TerminateFailure> terminate(std::int32_t pid) override;

private:
    std::string procRoot_;
};

}  // namespace quorvane
