#pragma once
// The desktop session's message bus (D-Bus), judged once at start, before anything in
// this process connects to it. libdbus waits without a bound for a bus that accepts a
// connection but does not answer, and when no bus is named it launches one for the
// display, which outlives the program. So the bus is probed first, with a bound, and a
// run whose bus does not answer uses none: the address is pointed where nothing can
// listen, and every later connection (the notifications, the tray, Qt's accessibility
// bridge) fails at once instead of waiting or launching.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// How long a bus may take to accept us and answer a first call: a healthy bus answers
// in a millisecond or two, one on a machine whose cores are all busy in tens.
inline constexpr std::chrono::milliseconds kBusProbeBound{1000};

// A local socket an address names: a file path, or a Linux abstract name.
struct BusSocket {
    std::string name;
    bool abstract = false;
    friend bool operator==(const BusSocket&, const BusSocket&) = default;
};

// The entries of an address list ("unix:path=/run/user/1000/bus;tcp:host=...") that
// matter here: the local sockets in order, %-escapes undone, and whether an entry names
// a transport the probe does not speak (tcp:, unixexec:, ...). "autolaunch:" is neither:
// it asks libdbus to start a bus, which this program never does.
struct BusAddress {
    std::vector<BusSocket> sockets;
    bool otherTransports = false;
};
BusAddress parseBusAddress(std::string_view list);

// The address of a socket file, escaped as an address list takes it.
std::string busAddressOfPath(std::string_view path);

enum class BusAnswer {
    Answers,  // took our credentials and answered a first call
    Silent,   // nothing within the bound: a stopped or hung bus
    Refused,  // answered at once, but not as a bus that takes us
    Absent,   // nothing listens there
};
// Connects to the socket, authenticates as this user and says Hello, all within `bound`.
BusAnswer probeBus(const BusSocket& socket, std::chrono::milliseconds bound);

struct SessionBusVerdict {
    bool usable = false;  // false: this run uses no bus at all
    std::string line;     // said once on standard error when not empty
};
// Linux: probes the bus the session names (DBUS_SESSION_BUS_ADDRESS, else the user's
// bus socket in XDG_RUNTIME_DIR) and settles DBUS_SESSION_BUS_ADDRESS for this run: the
// bus that answered, or an address nothing can listen at. Call before any connection,
// while no other thread runs. Windows has no session bus: usable is false, no line.
SessionBusVerdict settleSessionBus(std::chrono::milliseconds bound = kBusProbeBound);
// Linux: whether the bus settled on answers now, within `bound`, so a worker never
// connects to a bus that stopped answering since the start. An address the probe does
// not speak counts as answering.
bool sessionBusAnswers(std::chrono::milliseconds bound = kBusProbeBound);

}  // namespace quorvane
