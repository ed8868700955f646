#pragma once
// Reading one process's entries of a /proc tree; shared by the process reader and the
// killer so both see the same image names.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane::procfs {

// The whole of a small file; the text of errno on failure.
Result<std::string> readFile(const std::string& path);

// Numeric entries of `root`, ascending.
Result<std::vector<std::int32_t>> listPids(const std::string& root);

// A numeric entry of `root` with the inode number the folder listing gives it. The
// kernel makes a new inode for a process's folder when the id goes to a new process.
struct PidEntry {
    std::int32_t pid = 0;
    std::uint64_t inode = 0;
};

// Numeric entries of `root` with their inode numbers, in the folder's order.
Result<std::vector<PidEntry>> listPidEntries(const std::string& root);

// The last process id the kernel gave out in this pid namespace (the fifth field of
// `loadavg`); it moves with every process and thread made.
Result<std::int64_t> lastPidGivenOut(const std::string& root);

// The start time (field 22 of `stat`, clock ticks since boot).
Result<std::uint64_t> startTime(const std::string& root, std::int32_t pid);

// `comm`, extended to the first word of `cmdline` when the kernel cut it at 15 bytes.
Result<std::string> imageName(const std::string& root, std::int32_t pid);
// `comm` without its newline, read with no allocation but the name's; false when the
// process has gone. For a look at every process of the table.
bool readComm(const std::string& root, std::int32_t pid, std::string& name);
// The same from a `comm` already read (`cmdline` is read only for a cut one).
std::string completeImageName(const std::string& root, std::int32_t pid, std::string comm);

// The real uid from the `Uid:` line of `status`.
Result<uid_t> realUid(const std::string& root, std::int32_t pid);

// The parent's id from the `PPid:` line of `status` (0 for a process without one).
Result<std::int32_t> parentPid(const std::string& root, std::int32_t pid);

// The fields of a `stat` line after the command's closing parenthesis (the command may
// hold blanks and parentheses): [0] is the state; none for a line without one.
std::vector<std::string_view> statFieldsAfterCommand(std::string_view stat);

// A process's state letter and its start time (clock ticks since boot) from `stat`.
struct StatMarks {
    char state = '?';
    std::uint64_t started = 0;
};
Result<StatMarks> statMarks(const std::string& root, std::int32_t pid);

// What one `stat` line tells.
struct StatFacts {
    // Between the parentheses: the name `comm` holds.
    std::string command;
    char state = '?';
    unsigned long flags = 0;
    // utime + stime, clock ticks.
    std::uint64_t busyTicks = 0;
    // Clock ticks since boot.
    std::uint64_t started = 0;

    // A zombie (or a process being torn down) has ended, whatever is left of it.
    bool ended() const { return state == 'Z' || state == 'X' || state == 'x'; }
    bool kernelThread() const { return (flags & 0x00200000) != 0; }  // PF_KTHREAD
};
Result<StatFacts> parseStatLine(std::string_view line);
Result<StatFacts> statFacts(const std::string& root, std::int32_t pid);

// The words of `cmdline` (separated by NUL bytes) and the target of the `cwd` link.
Result<std::vector<std::string>> commandLine(const std::string& root, std::int32_t pid);
Result<std::string> workingFolder(const std::string& root, std::int32_t pid);

// True for a kernel thread (PF_KTHREAD in the flags of `stat`); false when unreadable.
bool isKernelThread(const std::string& root, std::int32_t pid);

}  // namespace quorvane::procfs
