#pragma once
#include "Platform/ProcessKiller.hpp"

namespace quorvane {

class WindowsProcessKiller final : public ProcessKiller {
public:
    Error killByImageName(const std::string& imageName) override;
    std::optional<TerminateFailure> terminate(std::int32_t pid) override;
};

}  // namespace quorvane
