// The address lists of D-Bus: plain text rules, the same on every OS.
#include <optional>

#include "Platform/SessionBus.hpp"

namespace quorvane {
namespace {

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// A value with its %XX escapes undone; nothing when an escape is cut or not hex.
std::optional<std::string> unescaped(std::string_view value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            plain += value[i];
            continue;
        }
        if (i + 2 >= value.size()) return std::nullopt;
        const auto high = hexDigit(value[i + 1]);
        const auto low = hexDigit(value[i + 2]);
        if (!high || !low) return std::nullopt;
        plain += static_cast<char>(*high * 16 + *low);
        i += 2;
    }
    return plain;
}

// The socket a "unix:" entry's keys name; nothing for the keys only a server listens
// with (tmpdir, dir, runtime) or a broken value.
std::optional<BusSocket> unixSocket(std::string_view keys) {
    while (!keys.empty()) {
        const std::size_t comma = keys.find(',');
        const std::string_view pair = keys.substr(0, comma);
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        auto name = unescaped(pair.substr(equals + 1));
        if (!name || name->empty()) return std::nullopt;
        return BusSocket{std::move(*name), key == "abstract"};
    }
    return std::nullopt;
}

}  // namespace

BusAddress parseBusAddress(std::string_view list) {
    BusAddress address;
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        const std::string_view entry = list.substr(0, semicolon);
        list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
        if (entry.empty()) continue;
        const std::size_t colon = entry.find(':');
        const std::string_view transport = entry.substr(0, colon);
        const std::string_view keys = colon == std::string_view::npos ? std::string_view() : entry.substr(colon + 1);
        if (transport == "unix") {
            if (auto socket = unixSocket(keys)) address.sockets.push_back(std::move(*socket));
        } else if (transport != "autolaunch") {
            address.otherTransports = true;
        }
    }
    return address;
}

std::string busAddressOfPath(std::string_view path) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string address = "unix:path=";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= 'A' && byte <= 'Z') || c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' ||
                           c == '*';
        if (plain) {
            address += c;
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0xf];
        }
    }
    return address;
}

}  // namespace quorvane
