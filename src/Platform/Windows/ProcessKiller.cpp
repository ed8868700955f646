#include "Platform/Windows/ProcessKiller.hpp"

#include <windows.h>

#include "Platform/Windows/ChildProcess.hpp"
#include "Platform/Windows/ImageName.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

std::string ownImageName() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return windows::baseName(windows::toUtf8(path));
}

}  // namespace

Error WindowsProcessKiller::killByImageName(const std::string& imageName) {
    if (Error refused = windows::refuseImageName(imageName, ownImageName())) return refused;
    auto child = windows::startChild("taskkill", {"/F", "/IM", imageName}, windows::ChildStreams::NullInputOnly);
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
