#include "Platform/Linux/FileSystem.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorvane {
namespace {

std::string errnoText(const std::string& what, const std::string& path, int code) {
    return what + " " + path + ": " + std::strerror(code);
}

// Writes all bytes, retrying short writes and interruptions.
bool writeAll(int fd, const std::string& content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

Result<std::string> LinuxFileSystem::readWhole(const std::string& path) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::failure(errnoText("open", path, errno));
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            ::close(fd);
            return Result<std::string>::failure(errnoText("read", path, code));
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return Result<std::string>::success(std::move(content));
}

Error LinuxFileSystem::replaceWhole(const std::string& path, const std::string& content) {
    struct stat existing {};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

    std::string temp = folderOf(path) + "/.quorvane-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errnoText("create temp file in", folderOf(path), errno);
    auto fail = [&](const char* what) {
        int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return errnoText(what, path, code);
    };
    // mkostemp creates 0600; the file keeps the bits it had, or 0644 when new.
    if (::fchmod(fd, mode) != 0) return fail("chmod");
    if (!writeAll(fd, content)) return fail("write");
    if (::fsync(fd) != 0) return fail("fsync");
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return errnoText("close", path, code);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return errnoText("rename", path, code);
    }
    return std::nullopt;
}

Result<FileStatus> LinuxFileSystem::status(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return Result<FileStatus>::success(FileStatus::Exists);
    if (errno == ENOENT) return Result<FileStatus>::success(FileStatus::Missing);
    return Result<FileStatus>::failure(errnoText("stat", path, errno), FileStatus::Unknown);
}

Error LinuxFileSystem::createEmpty(const std::string& path, unsigned permissions) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (fd < 0) return errnoText("open", path, errno);
    ::close(fd);
    return std::nullopt;
}

Error LinuxFileSystem::rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errnoText("rename", from, errno);
    return std::nullopt;
}

Error LinuxFileSystem::createFolders(const std::string& path) {
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return errnoText("mkdir", folder, errno);
        if (end == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errnoText("stat", path, errno);
    if (!S_ISDIR(info.st_mode)) return path + " is not a folder";
    return std::nullopt;
}

Error LinuxFileSystem::appendTo(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errnoText("open", path, errno);
    if (!writeAll(fd, bytes)) {
        int code = errno;
        ::close(fd);
        return errnoText("write", path, code);
    }
    if (::close(fd) != 0) return errnoText("close", path, errno);
    return std::nullopt;
}

Result<std::vector<std::string>> LinuxFileSystem::listFolder(const std::string& path) const {
    using Names = std::vector<std::string>;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) return Result<Names>::failure(errnoText("opendir", path, errno));
    Names names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    return Result<Names>::success(std::move(names));
}

}  // namespace quorvane
