#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane {

enum class FileStatus { Exists, Missing, Unknown };

// The largest data file a read accepts; ours are a few kilobytes.
inline constexpr std::size_t kMaxReadBytes = 16u << 20;

// Name prefix of the temp files a whole-file replace writes beside its target.
inline constexpr const char* kReplaceTempPrefix = ".quorvane-";
// The longest name such a temp file has: the prefix, then the process id, the tick count
// and the attempt at their widest (".quorvane-<10>-<20>-<2>.tmp", Windows' form).
inline constexpr std::size_t kLongestReplaceTempName = 10 + 10 + 1 + 20 + 1 + 2 + 4;

// The words of the failure of a write that a symbolic link would have led astray: the
// link is in a folder another user can change (see LinuxFileSystem).
inline constexpr const char* kRefusedLinkText = "not following the symbolic link";

// The words of the refusal to start a program that another user could have changed.
inline constexpr const char* kUntrustedFileText = "another user could have changed it";

// Whole-file operations on paths relative to the working directory. Writes take regular
// files and folders only and never wait: a FIFO, a socket or a device in a file's place
// fails at once.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Regular files of at most kMaxReadBytes only: a pipe, a device, a folder or a
    // bigger file fails at once, without waiting for a writer or reading it.
    virtual Result<std::string> readWhole(const std::string& path) const = 0;
    // Replaces the whole content atomically (temp file in the same folder, then rename);
    // a file created here gets the bits 0644, a replaced one keeps its bits but never
    // write access for group or others. A symbolic link is followed: its target is
    // replaced and the link stays (on Linux only a link nobody else could have made).
    virtual Error replaceWhole(const std::string& path, const std::string& content) = 0;
    // The permission bits of the regular file a replace of `path` would write (0644 when
    // there is none yet), or why no write may reach it. Past a link, a file of another
    // user is refused as well: it is not this user's to copy.
    virtual Result<unsigned> writtenFileMode(const std::string& path) = 0;
    // Fails, saying why (kUntrustedFileText), unless the file at `path` and every folder
    // on the way to it, links resolved, belong to this user or root and nobody else may
    // change them (a sticky folder such as /tmp protects its entries). What is started
    // from a data file, and the file naming it, must pass: root never runs what another
    // user could have planted.
    virtual Error changedOnlyByTrusted(const std::string& path) const = 0;
    // Status; Unknown carries the failure's text in `error`.
    virtual Result<FileStatus> status(const std::string& path) const = 0;
    // Creates an empty file with exactly the given permission bits; fails if it cannot.
    virtual Error createEmpty(const std::string& path, unsigned permissions) = 0;
    // Renames `from` to `to`, replacing `to`.
    virtual Error rename(const std::string& from, const std::string& to) = 0;
    // Creates the folder and any missing parents; a folder that exists is fine.
    virtual Error createFolders(const std::string& path) = 0;
    // Adds `bytes` at the end in one write, creating the file (0644) when missing; an
    // append cut short leaves a prefix of `bytes` and the content before it untouched.
    virtual Error appendTo(const std::string& path, const std::string& bytes) = 0;
    // The names of a folder's entries, "." and ".." left out, in no particular order.
    virtual Result<std::vector<std::string>> listFolder(const std::string& path) const = 0;
    // Removes this user's temp files that a replace in `folder` left behind when the
    // process was killed in the middle of it.
    virtual Error removeLeftoverTempFiles(const std::string& folder) = 0;
};

}  // namespace quorvane
