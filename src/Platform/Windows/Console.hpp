#pragma once
#include <functional>
#include <string_view>

#include "Platform/StdConsole.hpp"

namespace quorvane {

// The C streams, and a message box for a fatal line when there is no standard error
// (a GUI program started by double-click has none).
class WindowsConsole final : public Console {
public:
    using ShowBox = std::function<void(std::string_view text)>;
    // `showBox` replaces the message box in tests.
    explicit WindowsConsole(ShowBox showBox = {});

    void out(std::string_view text) override { streams_.out(text); }
    void err(std::string_view text) override { streams_.err(text); }
    void fatal(std::string_view text) override;

private:
    StdConsole streams_;
    ShowBox showBox_;
};

}  // namespace quorvane
