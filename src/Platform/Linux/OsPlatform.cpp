#include "Platform/OsPlatform.hpp"

#include "Platform/Linux/BatteryReader.hpp"
#include "Platform/Linux/Clock.hpp"
#include "Platform/Linux/FileSystem.hpp"
#include "Platform/Linux/PipeClient.hpp"
#include "Platform/Linux/PipeServer.hpp"
#include "Platform/Linux/ProcessKiller.hpp"
#include "Platform/Linux/ProcessExit.hpp"
#include "Platform/Linux/ProcessLauncher.hpp"
#include "Platform/Linux/ProcessReader.hpp"
#include "Platform/StdConsole.hpp"

namespace quorvane {
namespace {

class LinuxPlatform final : public OsPlatform {
public:
    Platform ports() override {
        return Platform{battery_, processes_, launcher_, killer_, pipe_, pipeServer_, files_, console_, clock_, exit_};
    }

private:
    LinuxBatteryReader battery_;
    LinuxProcessReader processes_;
    LinuxProcessLauncher launcher_;
    LinuxProcessKiller killer_;
    LinuxPipeClient pipe_;
    LinuxPipeServer pipeServer_;
    StdConsole console_;
    LinuxFileSystem files_{&console_};
    LinuxClock clock_;
    LinuxProcessExit exit_;
};

}  // namespace

std::unique_ptr<OsPlatform> makeOsPlatform() { return std::make_unique<LinuxPlatform>(); }

std::unique_ptr<FileSystem> makeOsFileSystem() { return std::make_unique<LinuxFileSystem>(); }

}  // namespace quorvane
