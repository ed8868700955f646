#include "Platform/Windows/FileSystem.hpp"

#include <windows.h>

#include <algorithm>

#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

using windows::Handle;

std::string failure(const std::string& what, const std::string& path) {
    return windows::lastErrorText(what + " " + path);
}

// The path as Win32 takes it. Invalid UTF-8 fails: a replacement character would name another file.
Result<std::wstring> widePath(const std::string& what, const std::string& path) {
    auto wide = windows::wideFromUtf8(path);
    if (!wide.ok()) return Result<std::wstring>::failure(what + " " + path + ": " + *wide.error);
    return wide;
}

// The folder part of `path` with its separator; empty for a bare file name.
std::string folderPrefix(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool writeAll(HANDLE file, const std::string& content) {
    std::string_view left = content;
    while (!left.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left.size(), 1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, left.data(), chunk, &written, nullptr) || written == 0) return false;
        left.remove_prefix(written);
    }
    return true;
}

// A new file beside `path` that nobody else has opened; its name in `tempPath`.
Handle createTempBeside(const std::string& path, std::string& tempPath) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        tempPath = folderPrefix(path) + ".quorvane-" + std::to_string(GetCurrentProcessId()) + "-" +
                   std::to_string(GetTickCount64()) + "-" + std::to_string(attempt) + ".tmp";
        Handle file(CreateFileW(windows::toWide(tempPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return Handle();
}

// Replacing a file that someone is reading (a virus scanner, an editor) is refused
// until they close it, so a refusal is tried again for a moment before it counts.
bool moveOver(const std::string& from, const std::string& to) {
    const std::wstring source = windows::toWide(from);
    const std::wstring target = windows::toWide(to);
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD code = GetLastError();
        if (attempt >= 20 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) return false;
        Sleep(10);
    }
}

// Only files on a disk, and none larger than the limit: a pipe or a device is refused
// before the first read.
Error checkReadable(HANDLE file, const std::string& path) {
    if (GetFileType(file) != FILE_TYPE_DISK) return "read " + path + ": not a regular file";
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return failure("read", path);
    if (static_cast<unsigned long long>(size.QuadPart) > kMaxReadBytes) return "read " + path + ": file too large";
    return std::nullopt;
}

// The file a symbolic link finally names; the path itself when it is none.
std::string followLink(const std::string& path) {
    const std::wstring wide = windows::toWide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    Handle file(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return path;
    wchar_t target[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(file.get(), target, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= MAX_PATH * 4) return path;
    return windows::toUtf8(std::wstring(target, length));
}

}  // namespace

Result<std::string> WindowsFileSystem::readWhole(const std::string& path) const {
    auto wide = widePath("open", path);
    if (!wide.ok()) return Result<std::string>::failure(*wide.error);
    Handle file(CreateFileW(wide.value.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Result<std::string>::failure(failure("open", path));
    if (auto refused = checkReadable(file.get(), path)) return Result<std::string>::failure(*refused);
    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            return Result<std::string>::failure(failure("read", path));
        if (got == 0) break;
        content.append(buffer, got);
        if (content.size() > kMaxReadBytes) return Result<std::string>::failure("read " + path + ": file too large");
    }
    return Result<std::string>::success(std::move(content));
}

Error WindowsFileSystem::replaceWhole(const std::string& linkOrPath, const std::string& content) {
    if (auto wide = widePath("replace", linkOrPath); !wide.ok()) return wide.error;
    const std::string path = followLink(linkOrPath);
    std::string tempPath;
    Handle temp = createTempBeside(path, tempPath);
    if (!temp) return failure("create temp file beside", path);
    auto discard = [&](const char* what) {
        std::string text = failure(what, path);
        temp = Handle();
        DeleteFileW(windows::toWide(tempPath).c_str());
        return text;
    };
    if (!writeAll(temp.get(), content)) return discard("write");
    if (!FlushFileBuffers(temp.get())) return discard("flush");
    temp = Handle();
    if (!moveOver(tempPath, path)) return discard("replace");
    return std::nullopt;
}

Result<unsigned> WindowsFileSystem::writtenFileMode(const std::string& path) {
    if (auto wide = widePath("replace", path); !wide.ok()) return Result<unsigned>::failure(*wide.error, 0);
    return Result<unsigned>::success(0644);
}

Error WindowsFileSystem::changedOnlyByTrusted(const std::string& path) const {
    auto wide = widePath("open", path);
    if (!wide.ok()) return wide.error;
    if (GetFileAttributesW(wide.value.c_str()) == INVALID_FILE_ATTRIBUTES) return failure("open", path);
    return std::nullopt;
}

Result<FileStatus> WindowsFileSystem::status(const std::string& path) const {
    auto wide = widePath("stat", path);
    if (!wide.ok()) return Result<FileStatus>::failure(*wide.error, FileStatus::Unknown);
    if (GetFileAttributesW(wide.value.c_str()) != INVALID_FILE_ATTRIBUTES)
        return Result<FileStatus>::success(FileStatus::Exists);
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return Result<FileStatus>::success(FileStatus::Missing);
    return Result<FileStatus>::failure("stat " + path + ": " + windows::systemMessage(code), FileStatus::Unknown);
}

Error WindowsFileSystem::createEmpty(const std::string& path, unsigned permissions) {
    const DWORD attributes = (permissions & 0222) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    auto wide = widePath("open", path);
    if (!wide.ok()) return wide.error;
    Handle file(CreateFileW(wide.value.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
    if (!file) return failure("open", path);
    return std::nullopt;
}

Error WindowsFileSystem::rename(const std::string& from, const std::string& to) {
    auto source = widePath("rename", from);
    if (!source.ok()) return source.error;
    auto target = widePath("rename to", to);
    if (!target.ok()) return target.error;
    if (!MoveFileExW(source.value.c_str(), target.value.c_str(), MOVEFILE_REPLACE_EXISTING))
        return failure("rename", from);
    return std::nullopt;
}

Error WindowsFileSystem::createFolders(const std::string& path) {
    for (std::size_t end = path.find_first_of("/\\", 1);; end = path.find_first_of("/\\", end + 1)) {
        const std::string folder = path.substr(0, end);
        const bool driveOnly = folder.size() == 2 && folder[1] == ':';
        if (!folder.empty() && !driveOnly && !CreateDirectoryW(windows::toWide(folder).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return failure("mkdir", folder);
        if (end == std::string::npos) break;
    }
    const DWORD attributes = GetFileAttributesW(windows::toWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return failure("stat", path);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return path + " is not a folder";
    return std::nullopt;
}

Error WindowsFileSystem::appendTo(const std::string& path, const std::string& bytes) {
    Handle file(CreateFileW(windows::toWide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return failure("open", path);
    if (!writeAll(file.get(), bytes)) return failure("write", path);
    return std::nullopt;
}

Result<std::vector<std::string>> WindowsFileSystem::listFolder(const std::string& path) const {
    using Names = std::vector<std::string>;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW(windows::toWide(folderPrefix(path + "/") + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return Result<Names>::failure(failure("list", path));
    Names names;
    do {
        const std::string name = windows::toUtf8(entry.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return Result<Names>::success(std::move(names));
}

Error WindowsFileSystem::removeLeftoverTempFiles(const std::string& folder) {
    const std::string prefix = folder.empty() ? std::string() : folder + "\\";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(windows::toWide(prefix + kReplaceTempPrefix + "*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return std::nullopt;
        return "open " + folder + ": " + windows::systemMessage(code);
    }
    Error failed;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string path = prefix + windows::toUtf8(found.cFileName);
        if (!DeleteFileW(windows::toWide(path).c_str())) failed = failure("remove", path);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return failed;
}

}  // namespace quorvane
