#include "Platform/Linux/SupplyNames.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvane {
namespace {
// Room for the longest entry getdents64 may return next.
constexpr std::size_t kEntryRoom = sizeof(dirent64) + 256;
}  // namespace

SupplyNames::SupplyNames(int folderFd) {
    char* buffer = inline_;
    std::size_t capacity = sizeof inline_;
    for (;;) {
        if (capacity - used_ < kEntryRoom) {
            std::vector<char> larger(capacity * 2);
            std::memcpy(larger.data(), buffer, used_);
            more_ = std::move(larger);
            buffer = more_.data();
            capacity = more_.size();
        }
        const ssize_t length = ::getdents64(folderFd, buffer + used_, capacity - used_);
        if (length < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            used_ = 0;
            return;
        }
        if (length == 0) return;
        used_ += static_cast<std::size_t>(length);
        // sysfs and tmpfs fill the buffer until the listing ends, so a reply that left
        // room for another entry was the last; this saves the empty call that says so.
        if (capacity - used_ >= kEntryRoom) return;
    }
}

}  // namespace quorvane
