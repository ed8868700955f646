#pragma once
// A pipe of one test's own for the overlay program's server: the address it listens on
// and a client of this OS that opens it by name.
#include <QString>

#include <atomic>
#include <cstdint>
#include <string>

#include "Platform/PipeName.hpp"

#ifdef _WIN32
#include <process.h>

#include "Platform/Windows/PipeClient.hpp"
#else
#include <unistd.h>

#include "Platform/Linux/PipeClient.hpp"
#include "support/TempFolder.hpp"
#endif

namespace quorvane::testing {

#ifdef _WIN32
// Named pipes are machine-wide: each one gets a name no other test uses.
class TestPipe {
public:
    const std::string& name() const { return name_; }
    QString address() const { return QString::fromStdString(windowsPipePath(name_)); }
    PipeClient& client() { return client_; }
    // The test serves the pipe itself.
    std::int32_t serverPid() const { return static_cast<std::int32_t>(::_getpid()); }

private:
    static std::string uniqueName() {
        static std::atomic<int> counter{0};
        return "quorvane-overlay-test-" + std::to_string(::_getpid()) + "-" + std::to_string(++counter);
    }
    std::string name_ = uniqueName();
    WindowsPipeClient client_;
};
#else
// The overlay's own pipe name in a runtime folder of the test's own.
class TestPipe {
public:
    const std::string& name() const { return name_; }
    QString address() const { return QString::fromStdString(runtime_.file(name_)); }
    PipeClient& client() { return client_; }
    // The test serves the pipe itself.
    std::int32_t serverPid() const { return static_cast<std::int32_t>(::getpid()); }

private:
    std::string name_{kOverlayPipeName};
    TempFolder runtime_;
    LinuxPipeClient client_{PipeEnvironment{runtime_.path().string(), "/tmp", static_cast<unsigned>(::getuid())}};
};
#endif

}  // namespace quorvane::testing
