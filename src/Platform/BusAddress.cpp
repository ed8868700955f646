#include "Platform/BusAddress.hpp"

#include "Platform/WorkingDirectory.hpp"

namespace quorvane {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescape(std::string_view value) {
    std::string out;
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '%') {
            out.push_back(value[at]);
            continue;
        }
        if (at + 2 >= value.size()) return std::nullopt;
        const int high = hexDigit(value[at + 1]);
        const int low = hexDigit(value[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        at += 2;
    }
    return out;
}

// The socket of one "unix:key=value,..." entry.
std::optional<UnixBusSocket> unixEntry(std::string_view entry) {
    constexpr std::string_view kUnix = "unix:";
    if (entry.substr(0, kUnix.size()) != kUnix) return std::nullopt;
    entry.remove_prefix(kUnix.size());
    while (!entry.empty()) {
        const std::size_t comma = entry.find(',');
        const std::string_view pair = entry.substr(0, comma);
        entry = comma == std::string_view::npos ? std::string_view{} : entry.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        auto value = unescape(pair.substr(equals + 1));
        if (!value || value->empty()) return std::nullopt;
        return UnixBusSocket{std::move(*value), key == "abstract"};
    }
    return std::nullopt;
}

}  // namespace

std::optional<UnixBusSocket> unixSocketOf(std::string_view address) {
    while (!address.empty()) {
        const std::size_t semicolon = address.find(';');
        if (auto socket = unixEntry(address.substr(0, semicolon))) return socket;
        if (semicolon == std::string_view::npos) break;
        address.remove_prefix(semicolon + 1);
    }
    return std::nullopt;
}

std::string systemBusAddress() {
    auto named = environmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (named && !named->empty()) return *named;
    return std::string(kDefaultSystemBusAddress);
}

}  // namespace quorvane
