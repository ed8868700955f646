#pragma once
// The entry names of one open folder, listed with getdents64 into a buffer on the stack
// (a heap buffer only for a folder of hundreds of entries) and visited in name order.
#include <dirent.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvane {

class SupplyNames {
public:
    explicit SupplyNames(int folderFd);
    SupplyNames(const SupplyNames&) = delete;
    SupplyNames& operator=(const SupplyNames&) = delete;

    // errno of a failed listing, or 0.
    int error() const { return error_; }

    // Calls visit(name) for every entry but "." and "..", in byte order of the names.
    // A power_supply folder holds a handful of entries, so a selection per step is
    // cheaper than sorting a copy.
    template <class Visit>
    void forEachInNameOrder(Visit&& visit) const {
        std::string_view last;
        for (bool first = true;; first = false) {
            std::string_view next;
            bool found = false;
            forEachEntry([&](std::string_view name) {
                if (!first && name <= last) return;
                if (!found || name < next) next = name, found = true;
            });
            if (!found) return;
            visit(next);
            last = next;
        }
    }

private:
    template <class Visit>
    void forEachEntry(Visit&& visit) const {
        for (std::size_t offset = 0; offset < used_;) {
            const auto* entry = reinterpret_cast<const dirent64*>(data() + offset);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") visit(name);
            offset += entry->d_reclen;
        }
    }
    const char* data() const { return more_.empty() ? inline_ : more_.data(); }

    alignas(8) char inline_[8192];
    std::vector<char> more_;
    std::size_t used_ = 0;
    int error_ = 0;
};

}  // namespace quorvane
