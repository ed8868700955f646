#include "Platform/WorkingDirectory.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "Platform/FileSystem.hpp"
#include "Platform/Windows/Handle.hpp"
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

std::optional<std::size_t> longestOpenablePath() {
    // True only where the system enables long paths and this executable's manifest
    // declares itself longPathAware; looked up, as systems before Windows 10 1607 lack it.
    using AreLongPathsEnabled = BOOLEAN(WINAPI*)();
    const auto enabled = reinterpret_cast<AreLongPathsEnabled>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlAreLongPathsEnabled")));
    if (enabled != nullptr && enabled()) return std::nullopt;
    return MAX_PATH - 1;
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

Result<std::string> canonicalPath(const std::string& path) {
    auto wide = windows::wideFromUtf8(path);
    if (!wide.ok()) return Result<std::string>::failure("canonical path of " + path + ": " + *wide.error);
    // Backup semantics open a folder as well as a file; reading attributes needs no access.
    windows::Handle opened(CreateFileW(wide.value.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened) return Result<std::string>::failure(windows::lastErrorText("open " + path));
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD needed = GetFinalPathNameByHandleW(opened.get(), nullptr, 0, kFlags);
    std::vector<wchar_t> buffer(needed + 1);
    const DWORD length = needed ? GetFinalPathNameByHandleW(opened.get(), buffer.data(),
                                                            static_cast<DWORD>(buffer.size()), kFlags)
                                : 0;
    if (length == 0 || length >= buffer.size())
        return Result<std::string>::failure(windows::lastErrorText("final path of " + path));
    std::wstring_view final(buffer.data(), length);
    // "\\?\C:\..." and "\\?\UNC\server\share\...": the plain spellings.
    std::wstring plain;
    if (final.substr(0, 8) == L"\\\\?\\UNC\\") plain = L"\\\\" + std::wstring(final.substr(8));
    else if (final.substr(0, 4) == L"\\\\?\\") plain = std::wstring(final.substr(4));
    else plain = std::wstring(final);
    return windows::utf8FromWide(plain);
}

bool folderIsWritable(const std::string& folder) {
    const std::string probe = folder + "\\" + kReplaceTempPrefix + std::to_string(GetCurrentProcessId()) + "-" +
                              std::to_string(GetTickCount64()) + ".tmp";
    auto wide = windows::wideFromUtf8(probe);
    if (!wide.ok()) return false;
    // Deleted when closed: the probe leaves nothing behind, even if the process dies.
    windows::Handle file(CreateFileW(wide.value.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                     nullptr));
    return static_cast<bool>(file);
}

Result<std::string> perUserDataTree() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
    std::wstring path = SUCCEEDED(result) && folder ? std::wstring(folder) : std::wstring();
    CoTaskMemFree(folder);
    if (path.empty())
        return Result<std::string>::failure(
            "no folder for the user's data: the system names no local application data folder");
    auto utf8 = windows::utf8FromWide(path);
    if (!utf8.ok()) return Result<std::string>::failure("the local application data folder: " + *utf8.error);
    if (utf8.value.back() != '\\') utf8.value += '\\';
    return Result<std::string>::success(utf8.value + "Quorvane");
}

}  // namespace quorvane
