/*
 * Checks how a D-Bus address is turned into the Unix socket it names, or into nothing when no
 * entry gives a usable one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/BusAddress.hpp"

namespace quorvane {
namespace {

TEST(BusAddress, TheFirstUnixSocketNamed) {
    struct Case {
        const char* address;
        std::optional<UnixBusSocket> socket;
    };
    // Entries are separated by semicolons and an unsuitable one is passed over. %20 decodes to a
    // space, while %2 and %zz lack two hex digits and spoil the entry.
    const Case cases[] = {
        {"unix:path=/run/dbus/system_bus_socket", UnixBusSocket{"/run/dbus/system_bus_socket", false}},
        {"unix:abstract=/tmp/dbus-x,guid=1234", UnixBusSocket{"/tmp/dbus-x", true}},
        {"unix:guid=1234,path=/a%20b", UnixBusSocket{"/a b", false}},
        {"tcp:host=localhost,port=1;unix:path=/second", UnixBusSocket{"/second", false}},
        {"tcp:host=localhost,port=1", std::nullopt},
        {"unix:path=", std::nullopt},
        {"unix:path=/bad%2", std::nullopt},
        {"unix:path=/bad%zz", std::nullopt},
        {"unix:tmpdir=/tmp", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(unixSocketOf(c.address), c.socket) << c.address;
}

}  // namespace
}  // namespace quorvane
