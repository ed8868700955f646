#pragma once
// The system bus's address, and whether the server at an address answers at all before a
// D-Bus library is handed it. Qt's D-Bus connects every bus on one thread it shares, so a
// server that takes a connection and never answers would hold up every other
// connection, and the program's end.
#include <chrono>
#include <string>
#include <string_view>

namespace quorvane {

// The standard place of the system bus, where no DBUS_SYSTEM_BUS_ADDRESS names another.
inline constexpr std::string_view kDefaultSystemBusAddress = "unix:path=/var/run/dbus/system_bus_socket";

// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS, else the standard one.
std::string systemBusAddress();

// True when a server at the address's first unix socket answers the start of a client's
// authentication within `limit`, even with a refusal; false when none is there, or none
// answers in time (on Windows, which has no such bus, always false). An address without
// a unix socket is not probed: true.
bool busAnswers(std::string_view address, std::chrono::milliseconds limit);

}  // namespace quorvane
