#include "Platform/Windows/ProcessNameCache.hpp"

#include <algorithm>

namespace quorvane::windows {

ProcessNameCache::ProcessNameCache(ProcessSnapshot takeSnapshot) : takeSnapshot_(std::move(takeSnapshot)) {}

Error ProcessNameCache::takeLocked() {
    auto snapshot = takeSnapshot_();
    if (!snapshot.ok()) return snapshot.error;
    table_ = std::move(snapshot.value);
    std::sort(table_.begin(), table_.end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return std::nullopt;
}

const ProcessEntry* ProcessNameCache::findLocked(std::int32_t pid) const {
    auto found = std::lower_bound(table_.begin(), table_.end(), pid,
                                  [](const ProcessEntry& entry, std::int32_t id) { return entry.pid < id; });
    return found != table_.end() && found->pid == pid ? &*found : nullptr;
}

Result<std::vector<ProcessEntry>> ProcessNameCache::refresh() {
    std::lock_guard lock(mutex_);
    if (Error failure = takeLocked()) return Result<std::vector<ProcessEntry>>::failure(*failure);
    return Result<std::vector<ProcessEntry>>::success(table_);
}

Result<std::string> ProcessNameCache::nameOf(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    const ProcessEntry* entry = findLocked(pid);
    if (entry == nullptr) {
        if (Error failure = takeLocked()) return Result<std::string>::failure(*failure);
        entry = findLocked(pid);
    }
    if (entry == nullptr)
        return Result<std::string>::failure("process " + std::to_string(pid) + " is not in the process table");
    return Result<std::string>::success(entry->name);
}

}  // namespace quorvane::windows
