#include "Platform/OsPlatform.hpp"

#include <windows.h>

#include "Platform/Windows/BatteryReader.hpp"
#include "Platform/Windows/Clock.hpp"
#include "Platform/Windows/Console.hpp"
#include "Platform/Windows/FileSystem.hpp"
#include "Platform/Windows/PipeClient.hpp"
#include "Platform/Windows/PipeServer.hpp"
#include "Platform/Windows/ProcessKiller.hpp"
#include "Platform/Windows/ProcessExit.hpp"
#include "Platform/Windows/ProcessLauncher.hpp"
#include "Platform/Windows/ProcessReader.hpp"

namespace quorvane {
namespace {

class WindowsPlatform final : public OsPlatform {
public:
    // The console lines are UTF-8; a console window shows them right only in that code page.
    WindowsPlatform() { SetConsoleOutputCP(CP_UTF8); }

    Platform ports() override {
        return Platform{battery_, processes_, launcher_, killer_, pipe_, pipeServer_, files_, console_, clock_, exit_};
    }

private:
    WindowsBatteryReader battery_;
    WindowsProcessReader processes_;
    WindowsProcessLauncher launcher_;
    WindowsProcessKiller killer_;
    WindowsPipeClient pipe_;
    WindowsPipeServer pipeServer_;
    WindowsFileSystem files_;
    WindowsConsole console_;
    WindowsClock clock_;
    WindowsProcessExit exit_;
};

}  // namespace

std::unique_ptr<OsPlatform> makeOsPlatform() { return std::make_unique<WindowsPlatform>(); }

std::unique_ptr<FileSystem> makeOsFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace quorvane
