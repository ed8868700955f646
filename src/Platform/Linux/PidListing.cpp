#include "Platform/Linux/PidListing.hpp"

#include <dirent.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

namespace quorvane::procfs {
namespace {

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

std::optional<std::int32_t> pidOf(const dirent& entry) {
    std::string_view name(entry.d_name);
    std::int32_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc{} || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

Result<Folder> openFolder(const std::string& root) {
    Folder folder(::opendir(root.c_str()));
    if (!folder) return Result<Folder>::failure(std::string("could not get Processes ") + std::strerror(errno));
    return Result<Folder>::success(std::move(folder));
}

}  // namespace

Result<PidFolders> listPidFolders(const std::string& root) {
    auto folder = openFolder(root);
    if (!folder.ok()) return Result<PidFolders>::failure(*folder.error);
    PidFolders listed;
    // An entry's d_off is the position of the entry after it.
    std::optional<std::int32_t> previousPid;
    long previousNext = 0;
    bool regular = true;
    while (const dirent* entry = ::readdir(folder.value.get())) {
        const auto pid = pidOf(*entry);
        if (pid) {
            if (previousPid) {
                const long offset = previousNext - *pid;
                if (!listed.positionOffset) listed.positionOffset = offset;
                regular = regular && *pid > *previousPid && offset == *listed.positionOffset;
            }
            listed.pids.push_back(*pid);
        }
        previousPid = pid;
        previousNext = static_cast<long>(entry->d_off);
    }
    // Only the kernel's own tree is known to keep the rule whatever is made in it later.
    struct statfs mounted {};
    const bool procfs = ::fstatfs(::dirfd(folder.value.get()), &mounted) == 0 && mounted.f_type == PROC_SUPER_MAGIC;
    if (!regular || !procfs) listed.positionOffset.reset();
    std::sort(listed.pids.begin(), listed.pids.end());
    return Result<PidFolders>::success(std::move(listed));
}

Result<std::vector<std::int32_t>> listPidFoldersBetween(const std::string& root, std::int32_t first, std::int32_t last,
                                                        long positionOffset) {
    using Pids = Result<std::vector<std::int32_t>>;
    auto folder = openFolder(root);
    if (!folder.ok()) return Pids::failure(*folder.error);
    ::seekdir(folder.value.get(), static_cast<long>(first) + positionOffset);
    std::vector<std::int32_t> pids;
    long previousNext = 0;
    while (const dirent* entry = ::readdir(folder.value.get())) {
        const auto pid = pidOf(*entry);
        if (!pid || *pid < first || (!pids.empty() && (*pid <= pids.back() || previousNext - *pid != positionOffset)))
            return Pids::failure(root + " does not place its process folders by their ids");
        if (*pid > last) break;
        pids.push_back(*pid);
        previousNext = static_cast<long>(entry->d_off);
    }
    return Pids::success(std::move(pids));
}

}  // namespace quorvane::procfs
