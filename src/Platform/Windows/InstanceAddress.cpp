#include "Platform/InstanceAddress.hpp"

#include <windows.h>

#include <vector>

#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

// Pipe names are machine-wide, so the user goes into the name: as the SID, which no
// two accounts share (DOMAIN\bob and PC\bob have the same account name).
Result<std::string> userSid() { return windows::ownerSid(GetCurrentProcess()); }

Result<std::string> tempFolder() {
    std::vector<wchar_t> path(MAX_PATH + 2);
    const DWORD length = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
    if (length == 0 || length >= path.size())
        return Result<std::string>::failure(windows::lastErrorText("GetTempPath"));
    return Result<std::string>::success(windows::toUtf8(std::wstring_view(path.data(), length)));
}

}  // namespace

Result<InstanceAddress> instanceAddress(std::string_view key) {
    auto account = userSid();
    if (!account.ok()) return Result<InstanceAddress>::failure(*account.error);
    auto temp = tempFolder();
    if (!temp.ok()) return Result<InstanceAddress>::failure(*temp.error);
    const std::string name = "quorvane-" + std::string(key);
    const std::string pipeName = name + "-" + account.value;
    return Result<InstanceAddress>::success({temp.value + name + ".lock", pipeName});
}

void allowRunningInstanceToComeForward() { AllowSetForegroundWindow(ASFW_ANY); }

}  // namespace quorvane
