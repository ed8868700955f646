#pragma once
// D-Bus server addresses ("unix:path=/run/dbus/system_bus_socket;tcp:host=..."), and
// whether the server at one answers at all before a D-Bus library is handed it. Qt's
// D-Bus connects every bus on one thread it shares, so a server that takes a connection
// and never answers would hold up every other connection, and the program's end.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The standard place of the system bus, where no DBUS_SYSTEM_BUS_ADDRESS names another.
inline constexpr std::string_view kDefaultSystemBusAddress = "unix:path=/var/run/dbus/system_bus_socket";

struct UnixBusSocket {
    std::string path;
    bool abstract = false;  // a name in the abstract namespace, not a file

    bool operator==(const UnixBusSocket&) const = default;
};

// The first unix socket an address names (path= or abstract=, %-escapes decoded); none
// when it names none or is malformed.
std::optional<UnixBusSocket> unixSocketOf(std::string_view address);

// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS, else the standard one.
std::string systemBusAddress();

// True when a server at the address's unix socket replies to the first line of a
// client's authentication within `limit`; false when none is there, or none replies in
// time (on Windows, which has no such bus, always false). An address without a unix
// socket is not probed: true.
bool busAnswers(std::string_view address, std::chrono::milliseconds limit);

}  // namespace quorvane
