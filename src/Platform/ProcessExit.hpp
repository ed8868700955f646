#pragma once
namespace quorvane {

// Ends this process.
class ProcessExit {
public:
    virtual ~ProcessExit() = default;
    // Flushes the console and ends the process at once with `status`: no destructors,
    // no close hooks.
    [[noreturn]] virtual void exitNow(int status) = 0;
};

}  // namespace quorvane
