#include "Platform/WorkingDirectory.hpp"

#include <windows.h>

#include <vector>

#include "Platform/Windows/WideText.hpp"

namespace quorvane {

Result<std::string> currentWorkingDirectory() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> buffer(needed + 1);
    const DWORD length = needed ? GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data()) : 0;
    if (length == 0 || length >= buffer.size())
        return Result<std::string>::failure(windows::lastErrorText("GetCurrentDirectory"));
    return Result<std::string>::success(windows::toUtf8(std::wstring_view(buffer.data(), length)));
}

Error changeWorkingDirectory(const std::string& path) {
    if (!SetCurrentDirectoryW(windows::toWide(path).c_str())) return windows::lastErrorText("chdir " + path);
    return std::nullopt;
}

std::optional<std::string> environmentVariable(const char* name) {
    const std::wstring wideName = windows::toWide(name);
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::vector<wchar_t> buffer(needed);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), buffer.data(), needed);
    if (length == 0 || length >= needed) return std::nullopt;
    return windows::toUtf8(std::wstring_view(buffer.data(), length));
}

}  // namespace quorvane
