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

// `comm`, extended to the first word of `cmdline` when the kernel cut it at 15 bytes.
Result<std::string> imageName(const std::string& root, std::int32_t pid);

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

// The words of `cmdline` (separated by NUL bytes) and the target of the `cwd` link.
Result<std::vector<std::string>> commandLine(const std::string& root, std::int32_t pid);
Result<std::string> workingFolder(const std::string& root, std::int32_t pid);

// True for a kernel thread (PF_KTHREAD in the flags of `stat`); false when unreadable.
bool isKernelThread(const std::string& root, std::int32_t pid);

}  // namespace quorvane::procfs
