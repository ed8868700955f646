#include "Platform/Windows/ProcessKiller.hpp"

#include <windows.h>

#include "Platform/CaseFolding.hpp"
#include "Platform/Windows/ChildProcess.hpp"
#include "Platform/Windows/ImageName.hpp"
#include "Platform/Windows/ProcessOwner.hpp"
#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/TaskkillCommand.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

using windows::Handle;

std::string ownImageName() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return windows::baseName(windows::toUtf8(path));
}

Result<std::string> ownerOf(std::int32_t pid) {
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    if (!process) return Result<std::string>::failure(windows::lastErrorText("OpenProcess"));
    return windows::ownerSid(process.get());
}

// The ids of this user's processes of that image name, this process left out. Another
// user's process, a service's or one that cannot be asked whose it is, is never among them.
Result<std::vector<std::int32_t>> ownUserProcessesNamed(const std::string& imageName) {
    using Pids = Result<std::vector<std::int32_t>>;
    auto own = windows::ownerSid(GetCurrentProcess());
    if (!own.ok()) return Pids::failure(*own.error);
    auto table = windows::takeProcessSnapshot();
    if (!table.ok()) return Pids::failure(*table.error);
    const auto ownPid = static_cast<std::int32_t>(GetCurrentProcessId());
    std::vector<windows::ProcessEntry> named;
    for (const auto& entry : table.value)
        if (entry.pid != ownPid && equalIgnoringCase(entry.name, imageName)) named.push_back(entry);
    std::vector<std::int32_t> pids;
    for (const auto& entry : windows::entriesOwnedBy(named, own.value, ownerOf)) pids.push_back(entry.pid);
    return Pids::success(std::move(pids));
}

Result<std::string> systemTaskkill() {
    std::wstring folder(MAX_PATH, L'\0');
    UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length >= folder.size()) {
        folder.resize(length);
        length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    if (length == 0 || length >= folder.size())
        return Result<std::string>::failure(windows::lastErrorText("GetSystemDirectory"));
    folder.resize(length);
    return Result<std::string>::success(windows::taskkillPath(windows::toUtf8(folder)));
}

}  // namespace

Error WindowsProcessKiller::killByImageName(const std::string& imageName) {
    if (Error refused = windows::refuseImageName(imageName, ownImageName())) return refused;
    auto pids = ownUserProcessesNamed(imageName);
    if (!pids.ok()) return pids.error;
    if (pids.value.empty()) return "no process " + imageName + " of this user is running";
    auto program = systemTaskkill();
    if (!program.ok()) return program.error;
    auto child =
        windows::startChild(program.value, windows::taskkillArguments(pids.value), windows::ChildStreams::NullInputOnly);
    if (!child.ok()) return child.error;
    if (WaitForSingleObject(child.value.get(), INFINITE) != WAIT_OBJECT_0)
        return windows::lastErrorText("wait for taskkill");
    DWORD status = 0;
    if (!GetExitCodeProcess(child.value.get(), &status)) return windows::lastErrorText("taskkill exit status");
    if (status != 0) return "exit status " + std::to_string(status);
    return std::nullopt;
}

std::optional<TerminateFailure> WindowsProcessKiller::terminate(std::int32_t pid) {
    windows::Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid)));
    if (!process) return TerminateFailure{TerminateStep::Open, windows::lastErrorText("OpenProcess")};
    if (!TerminateProcess(process.get(), 1))
        return TerminateFailure{TerminateStep::Terminate, windows::lastErrorText("TerminateProcess")};
    return std::nullopt;
}

}  // namespace quorvane
