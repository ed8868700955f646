#pragma once
#include "Platform/ProcessExit.hpp"

namespace quorvane {

class WindowsProcessExit final : public ProcessExit {
public:
    [[noreturn]] void exitNow(int status) override;
};

}  // namespace quorvane
