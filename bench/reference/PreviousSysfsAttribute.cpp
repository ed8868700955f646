#include "reference/PreviousSysfsAttribute.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>

namespace quorvane::reference {
namespace {

std::string osFailure(const char* what, const std::string& path, int code) {
    return std::string(what) + " " + path + ": " + std::generic_category().message(code);
}

std::string_view trimmed(std::string_view view) {
    const auto end = view.find_last_not_of(" \t\r\n");
    view = end == std::string_view::npos ? std::string_view() : view.substr(0, end + 1);
    const auto begin = view.find_first_not_of(" \t");
    return begin == std::string_view::npos ? std::string_view() : view.substr(begin);
}

// The whole file (attributes and uevent are at most a page), or the OS failure.
// `relative` is opened inside the folder `rootFd`; `path` names it in messages.
Result<std::string> readFile(int rootFd, const std::string& relative, const std::string& path) {
    const int fd = ::openat(rootFd, relative.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::failure(osFailure("open", path, errno));
    char buffer[4096];
    ssize_t length = 0;
    do {
        length = ::read(fd, buffer, sizeof buffer);
    } while (length < 0 && errno == EINTR);
    const int readError = errno;
    ::close(fd);
    if (length < 0) return Result<std::string>::failure(osFailure("read", path, readError));
    return Result<std::string>::success(std::string(buffer, static_cast<std::size_t>(length)));
}

constexpr std::string_view kPropertyPrefix = "POWER_SUPPLY_";

// True when `name` is `attribute` in upper case ("ENERGY_NOW" for "energy_now").
bool namesAttribute(std::string_view name, const char* attribute) {
    std::size_t i = 0;
    for (; attribute[i] != '\0'; ++i) {
        if (i >= name.size()) return false;
        if (name[i] != static_cast<char>(std::toupper(static_cast<unsigned char>(attribute[i])))) return false;
    }
    return i == name.size();
}

}  // namespace

SysfsFolder::SysfsFolder(int rootFd, const std::string& root, std::string name)
    : rootFd_(rootFd), name_(std::move(name)), path_(root + "/" + name_) {
    auto uevent = readFile(rootFd_, name_ + "/uevent", path_ + "/uevent");
    if (!uevent.ok()) return;
    hasUevent_ = true;
    uevent_ = std::move(uevent.value);
}

// Scans the listing's lines for POWER_SUPPLY_<ATTRIBUTE>=value.
std::optional<std::string> SysfsFolder::fromUevent(const char* attribute) const {
    if (!hasUevent_) return std::nullopt;
    std::string_view rest = uevent_;
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (line.substr(0, kPropertyPrefix.size()) != kPropertyPrefix) continue;
        line.remove_prefix(kPropertyPrefix.size());
        const auto equals = line.find('=');
        if (equals != std::string_view::npos && namesAttribute(line.substr(0, equals), attribute))
            return std::string(trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

Result<std::string> SysfsFolder::read(const char* attribute) const {
    if (auto listed = fromUevent(attribute)) return Result<std::string>::success(std::move(*listed));
    auto file = readFile(rootFd_, name_ + "/" + attribute, path_ + "/" + attribute);
    if (!file.ok()) return file;
    return Result<std::string>::success(std::string(trimmed(file.value)));
}

std::optional<std::string> SysfsFolder::readOptional(const char* attribute) const {
    if (hasUevent_) return fromUevent(attribute);
    auto file = read(attribute);
    if (!file.ok()) return std::nullopt;
    return std::move(file.value);
}

Result<std::int64_t> SysfsFolder::readInteger(const char* attribute) const {
    auto text = read(attribute);
    if (!text.ok()) return Result<std::int64_t>::failure(*text.error);
    std::int64_t value = 0;
    const char* first = text.value.data();
    const char* last = first + text.value.size();
    const auto [end, code] = std::from_chars(first, last, value);
    if (code != std::errc() || end != last || first == last)
        return Result<std::int64_t>::failure("parse " + path_ + "/" + attribute + ": invalid number \"" + text.value +
                                             "\"");
    return Result<std::int64_t>::success(value);
}

}  // namespace quorvane::reference
