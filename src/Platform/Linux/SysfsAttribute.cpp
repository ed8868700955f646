#include "Platform/Linux/SysfsAttribute.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>

namespace quorvane {
namespace {

std::string osFailure(const char* what, const std::string& path, int code) {
    return std::string(what) + " " + path + ": " + std::generic_category().message(code);
}

std::string trimmed(std::string text) {
    const auto end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    const auto begin = text.find_first_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin);
}

}  // namespace

Result<std::string> readAttribute(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::failure(osFailure("open", path, errno));
    // Attributes are at most a page long.
    char buffer[4096];
    ssize_t length = 0;
    do {
        length = ::read(fd, buffer, sizeof buffer);
    } while (length < 0 && errno == EINTR);
    const int readError = errno;
    ::close(fd);
    if (length < 0) return Result<std::string>::failure(osFailure("read", path, readError));
    return Result<std::string>::success(trimmed(std::string(buffer, static_cast<std::size_t>(length))));
}

Result<std::int64_t> readIntegerAttribute(const std::string& path) {
    auto text = readAttribute(path);
    if (!text.ok()) return Result<std::int64_t>::failure(*text.error);
    std::int64_t value = 0;
    const char* first = text.value.data();
    const char* last = first + text.value.size();
    const auto [end, code] = std::from_chars(first, last, value);
    if (code != std::errc() || end != last || first == last)
        return Result<std::int64_t>::failure("parse " + path + ": invalid number \"" + text.value + "\"");
    return Result<std::int64_t>::success(value);
}

}  // namespace quorvane
