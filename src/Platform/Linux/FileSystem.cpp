#include "Platform/Linux/FileSystem.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace quorvane {
namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kMaxLinkHops = 40;  // the kernel's own limit for a path

std::string errnoText(const std::string& what, const std::string& path, int code) {
    return what + " " + path + ": " + std::strerror(code);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; false (errno set) when the close reported an error.
    bool reset() {
        if (fd_ < 0) return true;
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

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

// Reads at most kMaxReadBytes + 1 bytes, so a file that grows past the limit is caught.
Result<std::string> readLimited(int fd, const std::string& path) {
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Result<std::string>::failure(errnoText("read", path, errno));
        if (got == 0) return Result<std::string>::success(std::move(content));
        content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > kMaxReadBytes) return Result<std::string>::failure(errnoText("read", path, EFBIG));
    }
}

// The file a path finally names once every symbolic link on its last part is followed;
// the path itself when it is no link. The target need not exist.
Result<std::string> followLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return Result<std::string>::success(path);
        char target[PATH_MAX];
        ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0) return Result<std::string>::failure(errnoText("readlink", path, errno));
        if (static_cast<std::size_t>(length) == sizeof target)
            return Result<std::string>::failure(errnoText("readlink", path, ENAMETOOLONG));
        std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    return Result<std::string>::failure(errnoText("open", path, ELOOP));
}

// The bits a replaced file keeps: its own, less write access for others and the
// special bits, so a rewrite never opens a file wider than it was.
mode_t replacementMode(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0) return kNewFileMode;
    return existing.st_mode & 0755;
}

std::string randomTempName(const std::string& folder) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = folder + "/" + kReplaceTempPrefix;
    for (int i = 0; i < 6; ++i) name.push_back(kLetters[pick(generator)]);
    return name;
}

// An unnamed file in `folder` (O_TMPFILE), which nothing can leave behind; -1 with
// errno when the file system cannot make one. It is named through /proc, so without
// /proc it is not tried.
int openUnnamed(const std::string& folder) {
    static const bool procMounted = ::access("/proc/self/fd", F_OK) == 0;
    if (!procMounted) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file a name in its folder: the target's own when the target does
// not exist yet, else a fresh temp name that the caller renames over the target.
Result<std::string> linkUnnamed(int fd, const std::string& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return Result<std::string>::success(target);
    if (errno != EEXIST) return Result<std::string>::failure(errnoText("link", target, errno));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = randomTempName(folderOf(target));
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return Result<std::string>::success(temp);
        if (errno != EEXIST) return Result<std::string>::failure(errnoText("link", target, errno));
    }
    return Result<std::string>::failure(errnoText("link", target, EEXIST));
}

Error writeContent(int fd, const std::string& target, const std::string& content, mode_t mode) {
    // The file was made 0600; fchmod is not narrowed by the umask.
    if (::fchmod(fd, mode) != 0) return errnoText("chmod", target, errno);
    if (!writeAll(fd, content)) return errnoText("write", target, errno);
    if (::fsync(fd) != 0) return errnoText("fsync", target, errno);
    return std::nullopt;
}

Error moveOver(const std::string& temp, const std::string& target) {
    if (temp == target || ::rename(temp.c_str(), target.c_str()) == 0) return std::nullopt;
    int code = errno;
    ::unlink(temp.c_str());
    return errnoText("rename", target, code);
}

Error replaceThroughUnnamed(FileDescriptor& fd, const std::string& target, const std::string& content) {
    if (auto error = writeContent(fd.get(), target, content, replacementMode(target))) return error;
    auto named = linkUnnamed(fd.get(), target);
    if (!named.ok()) return named.error;
    if (!fd.reset()) {
        int code = errno;
        if (named.value != target) ::unlink(named.value.c_str());
        return errnoText("close", target, code);
    }
    return moveOver(named.value, target);
}

// For file systems without unnamed files: a named temp file, removed on failure.
Error replaceThroughNamedTemp(const std::string& target, const std::string& content) {
    std::string temp = folderOf(target) + "/" + kReplaceTempPrefix + "XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return errnoText("create temp file in", folderOf(target), errno);
    auto error = writeContent(fd.get(), target, content, replacementMode(target));
    if (!error && !fd.reset()) error = errnoText("close", target, errno);
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    return moveOver(temp, target);
}

bool isLeftoverName(const char* name) {
    const std::size_t prefix = std::strlen(kReplaceTempPrefix);
    return std::strncmp(name, kReplaceTempPrefix, prefix) == 0 && std::strlen(name) == prefix + 6;
}

}  // namespace

Result<std::string> LinuxFileSystem::readWhole(const std::string& path) const {
    // Non-blocking, so opening a pipe does not wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return Result<std::string>::failure(errnoText("open", path, errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Result<std::string>::failure(errnoText("stat", path, errno));
    if (S_ISDIR(info.st_mode)) return Result<std::string>::failure(errnoText("read", path, EISDIR));
    if (!S_ISREG(info.st_mode)) return Result<std::string>::failure("read " + path + ": not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > kMaxReadBytes)
        return Result<std::string>::failure(errnoText("read", path, EFBIG));
    return readLimited(fd.get(), path);
}

Error LinuxFileSystem::replaceWhole(const std::string& path, const std::string& content) {
    auto target = followLinks(path);
    if (!target.ok()) return target.error;
    FileDescriptor unnamed(openUnnamed(folderOf(target.value)));
    if (unnamed) return replaceThroughUnnamed(unnamed, target.value, content);
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errnoText("create temp file in", folderOf(target.value), errno);
    return replaceThroughNamedTemp(target.value, content);
}

Result<FileStatus> LinuxFileSystem::status(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return Result<FileStatus>::success(FileStatus::Exists);
    if (errno == ENOENT) return Result<FileStatus>::success(FileStatus::Missing);
    return Result<FileStatus>::failure(errnoText("stat", path, errno), FileStatus::Unknown);
}

Error LinuxFileSystem::createEmpty(const std::string& path, unsigned permissions) {
    const auto mode = static_cast<mode_t>(permissions);
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (!fd) return errnoText("open", path, errno);
    // The umask narrowed the bits of a new file; an old one keeps none of its own.
    if (::fchmod(fd.get(), mode) != 0) return errnoText("chmod", path, errno);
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

Error LinuxFileSystem::removeLeftoverTempFiles(const std::string& folder) {
    std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
    if (!entries) return errnoText("open", folder, errno);
    Error failure;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!isLeftoverName(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(::dirfd(entries.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
        if (::unlinkat(::dirfd(entries.get()), entry->d_name, 0) != 0 && errno != ENOENT)
            failure = errnoText("remove", folder + "/" + entry->d_name, errno);
    }
    return failure;
}

}  // namespace quorvane
