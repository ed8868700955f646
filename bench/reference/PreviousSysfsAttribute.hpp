#pragma once
// Attributes of one sysfs power-supply folder. The folder's `uevent` file lists every
// property in one read (POWER_SUPPLY_<NAME>=value), so it is read first; an attribute it
// does not list is read from its own file, whose failure carries the OS text.
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Result.hpp"

namespace quorvane::reference {

class SysfsFolder {
public:
    // `name` inside the open folder `rootFd` (which must stay open while this is used),
    // known to messages as `root`/`name`.
    SysfsFolder(int rootFd, const std::string& root, std::string name);

    // The attribute's text without its trailing newline.
    Result<std::string> read(const char* attribute) const;
    // The attribute as a signed decimal integer (sysfs reports micro-units as integers).
    Result<std::int64_t> readInteger(const char* attribute) const;
    // An attribute that many drivers leave out (scope, present, capacity_level): when the
    // uevent was read and does not list it, it is absent without another file read.
    std::optional<std::string> readOptional(const char* attribute) const;

private:
    std::optional<std::string> fromUevent(const char* attribute) const;

    int rootFd_;
    std::string name_;
    std::string path_;
    bool hasUevent_ = false;
    std::string uevent_;
};

}  // namespace quorvane::reference
