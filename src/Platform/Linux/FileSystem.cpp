#include "Platform/Linux/FileSystem.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string_view>
#include <utility>

#include "Platform/Linux/FileDescriptor.hpp"

namespace quorvane {
namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kMaxLinkHops = 40;  // the kernel's own limit for a path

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

// Whether only this user (or root, when nobody else may write it) can change the
// entries of a folder, so a symbolic link in it was not planted by someone else.
bool changedOnlyByTrusted(const struct stat& folder) {
    if (folder.st_uid == ::geteuid()) return true;
    return folder.st_uid == 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A link is followed only when the folder holding it is changed by trusted users alone
// and the link is this user's or root's: on a tree another user owns, a write never
// goes where a link of theirs points.
bool mayFollow(const struct stat& folder, const struct stat& link) {
    return changedOnlyByTrusted(folder) && (link.st_uid == ::geteuid() || link.st_uid == 0);
}

std::string refusedLink(const std::string& path, const std::string& link) {
    return std::string("write ") + path + ": " + kRefusedLinkText + " \"" + link +
           "\": the folder it is in can be changed by another user";
}

std::deque<std::string> partsOf(std::string_view path) {
    std::deque<std::string> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

int openFolder(int at, const char* name) { return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// Where a write lands: the folder holding the file, reached one part at a time from a
// checked folder descriptor, and the file's name in it.
struct Spot {
    FileDescriptor folder{};
    std::string name;  // "." when the folder itself was asked for
    bool throughLink = false;
};

// What the last part of a path names: a file (a link to one followed where allowed),
// a link or file taken as it is, or a folder made with its parents when missing.
enum class Leaf { File, FileNotFollowed, FolderCreated };

Result<Spot> locate(const std::string& path, Leaf leaf) {
    auto failure = [](std::string text) { return Result<Spot>::failure(std::move(text)); };
    std::deque<std::string> parts = partsOf(path);
    const bool wantsFile = leaf != Leaf::FolderCreated;
    if (parts.empty() && wantsFile) return failure(errnoText("open", path, EISDIR));
    Spot spot{FileDescriptor(openFolder(AT_FDCWD, path.starts_with('/') ? "/" : ".")), "."};
    if (!spot.folder) return failure(errnoText("open", folderOf(path), errno));
    int hops = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        struct stat entry {};
        const bool exists = ::fstatat(spot.folder.get(), part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) return failure(errnoText("stat", path, errno));
        if (exists && S_ISLNK(entry.st_mode) && !(last && leaf == Leaf::FileNotFollowed)) {
            struct stat folder {};
            if (::fstat(spot.folder.get(), &folder) != 0) return failure(errnoText("stat", path, errno));
            if (!mayFollow(folder, entry)) return failure(refusedLink(path, part));
            if (++hops > kMaxLinkHops) return failure(errnoText("open", path, ELOOP));
            spot.throughLink = true;
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(spot.folder.get(), part.c_str(), target, sizeof target);
            if (length < 0) return failure(errnoText("readlink", path, errno));
            if (static_cast<std::size_t>(length) == sizeof target)
                return failure(errnoText("readlink", path, ENAMETOOLONG));
            const std::string_view text(target, static_cast<std::size_t>(length));
            std::deque<std::string> through = partsOf(text);
            parts.insert(parts.begin(), through.begin(), through.end());
            if (text.starts_with('/')) spot.folder = FileDescriptor(openFolder(AT_FDCWD, "/"));
            if (!spot.folder) return failure(errnoText("open", path, errno));
            if (parts.empty() && wantsFile) return failure(errnoText("open", path, EISDIR));
            continue;
        }
        if (last && wantsFile) {
            spot.name = part;
            return Result<Spot>::success(std::move(spot));
        }
        if (!exists) {
            if (leaf != Leaf::FolderCreated) return failure(errnoText("open", path, ENOENT));
            if (::mkdirat(spot.folder.get(), part.c_str(), 0755) != 0 && errno != EEXIST)
                return failure(errnoText("mkdir", path, errno));
        } else if (!S_ISDIR(entry.st_mode) && part != "..") {
            return failure(path + " is not a folder");
        }
        FileDescriptor next(openFolder(spot.folder.get(), part.c_str()));
        if (!next) return failure(errno == ENOTDIR ? path + " is not a folder" : errnoText("open", path, errno));
        spot.folder = std::move(next);
    }
    return Result<Spot>::success(std::move(spot));
}

// The kind of what `spot` names without following a link: a regular file, nothing yet,
// or something a write must not touch.
Error acceptsWrite(const Spot& spot, const std::string& path, struct stat* existing = nullptr) {
    struct stat info {};
    if (::fstatat(spot.folder.get(), spot.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return errnoText("stat", path, errno);
    }
    if (!S_ISREG(info.st_mode)) return "write " + path + ": not a regular file";
    if (existing != nullptr) *existing = info;
    return std::nullopt;
}

// Opens the file `spot` names for writing without waiting (a FIFO, a device or a link
// put in its place after the check fails instead) and checks it is a regular file.
Result<int> openForWrite(const Spot& spot, const std::string& path, int flags, mode_t mode) {
    if (Error refused = acceptsWrite(spot, path)) return Result<int>::failure(*refused, -1);
    const int fd = ::openat(spot.folder.get(), spot.name.c_str(),
                            flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return Result<int>::failure(errnoText("open", path, errno), -1);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result<int>::failure("write " + path + ": not a regular file", -1);
    }
    return Result<int>::success(fd);
}

std::string randomTempName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = kReplaceTempPrefix;
    for (int i = 0; i < 6; ++i) name.push_back(kLetters[pick(generator)]);
    return name;
}

// An unnamed file in the spot's folder (O_TMPFILE), which nothing can leave behind; -1
// with errno when the file system cannot make one. It is named through /proc, so
// without /proc it is not tried.
int openUnnamed(const Spot& spot) {
    static const bool procMounted = ::access("/proc/self/fd", F_OK) == 0;
    if (!procMounted) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(spot.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file a name in its folder: the target's own when the target does
// not exist yet, else a fresh temp name that the caller renames over the target.
Result<std::string> linkUnnamed(int fd, const Spot& spot, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int folder = spot.folder.get();
    if (::linkat(AT_FDCWD, self.c_str(), folder, spot.name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return Result<std::string>::success(spot.name);
    if (errno != EEXIST) return Result<std::string>::failure(errnoText("link", path, errno));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = randomTempName();
        if (::linkat(AT_FDCWD, self.c_str(), folder, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return Result<std::string>::success(temp);
        if (errno != EEXIST) return Result<std::string>::failure(errnoText("link", path, errno));
    }
    return Result<std::string>::failure(errnoText("link", path, EEXIST));
}

Error writeContent(int fd, const std::string& path, const std::string& content, mode_t mode) {
    // The file was made 0600; fchmod is not narrowed by the umask.
    if (::fchmod(fd, mode) != 0) return errnoText("chmod", path, errno);
    if (!writeAll(fd, content)) return errnoText("write", path, errno);
    if (::fsync(fd) != 0) return errnoText("fsync", path, errno);
    return std::nullopt;
}

Error moveOver(const Spot& spot, const std::string& temp, const std::string& path) {
    const int folder = spot.folder.get();
    if (temp == spot.name || ::renameat(folder, temp.c_str(), folder, spot.name.c_str()) == 0) return std::nullopt;
    int code = errno;
    ::unlinkat(folder, temp.c_str(), 0);
    return errnoText("rename", path, code);
}

Error replaceThroughUnnamed(FileDescriptor& fd, const Spot& spot, const std::string& path, const std::string& content,
                            mode_t mode) {
    if (auto error = writeContent(fd.get(), path, content, mode)) return error;
    auto named = linkUnnamed(fd.get(), spot, path);
    if (!named.ok()) return named.error;
    // Renamed at once: a kill between the link and the rename leaves the temp name.
    if (auto error = moveOver(spot, named.value, path)) return error;
    if (!fd.reset()) return errnoText("close", path, errno);
    return std::nullopt;
}

// For file systems without unnamed files: a named temp file, removed on failure.
Error replaceThroughNamedTemp(const Spot& spot, const std::string& path, const std::string& content, mode_t mode) {
    FileDescriptor fd;
    std::string temp;
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        temp = randomTempName();
        fd = FileDescriptor(
            ::openat(spot.folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd && errno != EEXIST) break;
    }
    if (!fd) return errnoText("create temp file in", folderOf(path), errno);
    auto error = writeContent(fd.get(), path, content, mode);
    if (!error && !fd.reset()) error = errnoText("close", path, errno);
    if (error) {
        ::unlinkat(spot.folder.get(), temp.c_str(), 0);
        return error;
    }
    return moveOver(spot, temp, path);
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
    auto spot = locate(path, Leaf::File);
    if (!spot.ok()) return reported(spot.error);
    struct stat existing {};
    existing.st_mode = S_IFREG | kNewFileMode;
    if (Error refused = acceptsWrite(spot.value, path, &existing)) return refused;
    // A rewrite never opens a file wider than it was: no special bits, no write for others.
    const mode_t mode = existing.st_mode & 0755;
    FileDescriptor unnamed(openUnnamed(spot.value));
    if (unnamed) return replaceThroughUnnamed(unnamed, spot.value, path, content, mode);
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errnoText("create temp file in", folderOf(path), errno);
    return replaceThroughNamedTemp(spot.value, path, content, mode);
}

Result<unsigned> LinuxFileSystem::writtenFileMode(const std::string& path) {
    auto spot = locate(path, Leaf::File);
    if (!spot.ok()) return Result<unsigned>::failure(*reported(spot.error), 0);
    struct stat existing {};
    existing.st_mode = S_IFREG | kNewFileMode;
    existing.st_uid = ::geteuid();
    if (Error refused = acceptsWrite(spot.value, path, &existing)) return Result<unsigned>::failure(*refused, 0);
    if (spot.value.throughLink && existing.st_uid != ::geteuid())
        return Result<unsigned>::failure(path + ": the file its link leads to belongs to another user", 0);
    return Result<unsigned>::success(existing.st_mode & 07777);
}

namespace {

// One step of the way to a file to be run: owned by this user or root, and writable by
// nobody else (a sticky folder only lets owners rename or remove its entries; a link's
// own bits mean nothing).
Error trustedStep(const std::string& asked, const std::string& step, bool isTheFile) {
    struct stat info {};
    if (::lstat(step.c_str(), &info) != 0) return errnoText("stat", step, errno);
    const std::string untrusted = asked + ": " + kUntrustedFileText;
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return untrusted + " (" + step + " belongs to user " + std::to_string(info.st_uid) + ")";
    const bool othersWrite = !S_ISLNK(info.st_mode) && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool stickyFolder = !isTheFile && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
    if (othersWrite && !stickyFolder) return untrusted + " (others may write to " + step + ")";
    return std::nullopt;
}

// Every step of the absolute path `file`, from the root down.
Error trustedWay(const std::string& asked, const std::string& file) {
    if (Error refused = trustedStep(asked, "/", file.find_first_not_of('/') == std::string::npos)) return refused;
    for (std::size_t at = file.find_first_not_of('/'); at != std::string::npos; at = file.find_first_not_of('/', at)) {
        at = file.find('/', at);
        const bool isTheFile = file.find_first_not_of('/', at) == std::string::npos;
        if (Error refused = trustedStep(asked, file.substr(0, at), isTheFile)) return refused;
    }
    return std::nullopt;
}

}  // namespace

Error LinuxFileSystem::changedOnlyByTrusted(const std::string& path) const {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return errnoText("resolve", path, errno);
    // The way as spelled, whose links another user must not be able to turn elsewhere
    // later, and the way to the file they lead to.
    std::string spelled = path;
    if (!path.starts_with('/')) {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here) == nullptr) return errnoText("getcwd", path, errno);
        spelled = std::string(here) + "/" + path;
    }
    if (Error refused = trustedWay(path, spelled)) return refused;
    return trustedWay(path, resolved);
}

Result<FileStatus> LinuxFileSystem::status(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return Result<FileStatus>::success(FileStatus::Exists);
    if (errno == ENOENT) return Result<FileStatus>::success(FileStatus::Missing);
    return Result<FileStatus>::failure(errnoText("stat", path, errno), FileStatus::Unknown);
}

Error LinuxFileSystem::createEmpty(const std::string& path, unsigned permissions) {
    auto spot = locate(path, Leaf::File);
    if (!spot.ok()) return reported(spot.error);
    const auto mode = static_cast<mode_t>(permissions);
    auto opened = openForWrite(spot.value, path, O_RDWR | O_CREAT, mode);
    if (!opened.ok()) return opened.error;
    FileDescriptor fd(opened.value);
    if (::ftruncate(fd.get(), 0) != 0) return errnoText("truncate", path, errno);
    // The umask narrowed the bits of a new file; an old one keeps none of its own.
    if (::fchmod(fd.get(), mode) != 0) return errnoText("chmod", path, errno);
    return std::nullopt;
}

Error LinuxFileSystem::rename(const std::string& from, const std::string& to) {
    auto source = locate(from, Leaf::FileNotFollowed);
    if (!source.ok()) return reported(source.error);
    auto target = locate(to, Leaf::FileNotFollowed);
    if (!target.ok()) return reported(target.error);
    if (::renameat(source.value.folder.get(), source.value.name.c_str(), target.value.folder.get(),
                   target.value.name.c_str()) != 0)
        return errnoText("rename", from, errno);
    return std::nullopt;
}

Error LinuxFileSystem::createFolders(const std::string& path) {
    auto spot = locate(path, Leaf::FolderCreated);
    if (!spot.ok()) return reported(spot.error);
    return std::nullopt;
}

Error LinuxFileSystem::appendTo(const std::string& path, const std::string& bytes) {
    auto spot = locate(path, Leaf::File);
    if (!spot.ok()) return reported(spot.error);
    auto opened = openForWrite(spot.value, path, O_WRONLY | O_APPEND | O_CREAT, kNewFileMode);
    if (!opened.ok()) return opened.error;
    FileDescriptor fd(opened.value);
    if (!writeAll(fd.get(), bytes)) return errnoText("write", path, errno);
    if (!fd.reset()) return errnoText("close", path, errno);
    return std::nullopt;
}

Error LinuxFileSystem::reported(const Error& failure) {
    if (!failure || console_ == nullptr || failure->find(kRefusedLinkText) == std::string::npos) return failure;
    std::lock_guard lock(refusedMutex_);
    if (refused_.insert(*failure).second) console_->err(*failure + "\n");
    return failure;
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
