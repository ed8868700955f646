#include "Platform/Linux/SysfsAttribute.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>

namespace quorvane {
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
Result<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

std::string propertyName(const char* attribute) {
    std::string name = "POWER_SUPPLY_";
    for (const char* c = attribute; *c != '\0'; ++c)
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*c))));
    return name;
}

}  // namespace

SysfsFolder::SysfsFolder(std::string path) : path_(std::move(path)) {
    const auto uevent = readFile(path_ + "/uevent");
    if (!uevent.ok()) return;
    hasUevent_ = true;
    std::string_view rest = uevent.value;
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        properties_.emplace(std::string(line.substr(0, equals)), std::string(trimmed(line.substr(equals + 1))));
    }
}

std::optional<std::string> SysfsFolder::fromUevent(const char* attribute) const {
    if (!hasUevent_) return std::nullopt;
    const auto found = properties_.find(propertyName(attribute));
    if (found == properties_.end()) return std::nullopt;
    return found->second;
}

Result<std::string> SysfsFolder::read(const char* attribute) const {
    if (auto listed = fromUevent(attribute)) return Result<std::string>::success(std::move(*listed));
    auto file = readFile(path_ + "/" + attribute);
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
        return Result<std::int64_t>::failure("parse " + path_ + "/" + attribute + ": invalid number \"" +
                                             text.value + "\"");
    return Result<std::int64_t>::success(value);
}

}  // namespace quorvane
