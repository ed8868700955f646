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

// A process's working directory, with the backslash the system adds and the final NUL,
// must fit MAX_PATH: CreateProcessW refuses to start anything from a longer one, even
// where long paths are enabled, so every program Quorvane starts would fail.
constexpr std::size_t kLongestWorkingDirectory = MAX_PATH - 2;

Error changeWorkingDirectory(const std::string& path) {
    const std::wstring wide = windows::toWide(path);
    std::size_t length = wide.size();
    while (length > 3 && (wide[length - 1] == L'\\' || wide[length - 1] == L'/')) --length;
    if (length > kLongestWorkingDirectory)
        return "chdir " + path + ": the folder's path is " + std::to_string(length) +
               " characters long; Windows starts programs only from a folder whose path has at most " +
               std::to_string(kLongestWorkingDirectory) + ": move Quorvane's folder to a shorter path";
    if (!SetCurrentDirectoryW(wide.c_str())) return windows::lastErrorText("chdir " + path);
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
