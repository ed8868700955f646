#pragma once
// The process table of the last listing, so a survey's name queries cost one snapshot
// instead of one each. No windows.h here: the snapshot is handed in.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Result.hpp"

namespace quorvane::windows {

struct ProcessEntry {
    std::int32_t pid = 0;
    std::string name;  // the image name, UTF-8
};

using ProcessSnapshot = std::function<Result<std::vector<ProcessEntry>>()>;

class ProcessNameCache {
public:
    explicit ProcessNameCache(ProcessSnapshot takeSnapshot);

    // A fresh snapshot, kept for the name queries that follow; entries by ascending id.
    Result<std::vector<ProcessEntry>> refresh();

    // The name from the kept table; a process it lacks is looked for in a fresh one.
    Result<std::string> nameOf(std::int32_t pid);

private:
    Error takeLocked();
    const ProcessEntry* findLocked(std::int32_t pid) const;

    ProcessSnapshot takeSnapshot_;
    std::mutex mutex_;
    std::vector<ProcessEntry> table_;
};

}  // namespace quorvane::windows
