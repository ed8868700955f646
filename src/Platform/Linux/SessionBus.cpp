// Linux: a bounded handshake with the session bus on its local socket (credentials,
// then the Hello call every client makes first), and the address this run settles on.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "Platform/Linux/FileDescriptor.hpp"
#include "Platform/SessionBus.hpp"

namespace quorvane {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// Where no bus can listen: nobody can make a folder inside /dev/null.
constexpr const char* kNoBusAddress = "unix:path=/dev/null/no-session-bus";

// Rounds up, so 0.4 ms left is 1 and not 0, which would end the wait early. A passed deadline
// gives 0, since poll takes a negative timeout as "wait forever".
int millisecondsLeft(SteadyClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` until the deadline; false when it passed first.
bool ready(int fd, short events, SteadyClock::time_point deadline) {
    for (;;) {
        pollfd wanted{fd, events, 0};
        // The time left is worked out again on each turn, so a run of signals cannot stretch the
        // wait past the deadline.
        const int got = ::poll(&wanted, 1, millisecondsLeft(deadline));
        // Poll also counts an error or a hang-up as an event; the send, recv or SO_ERROR read that
        // follows a wait tells which it was.
        if (got > 0) return true;
        if (got == 0 || errno != EINTR) return false;
    }
}

// Returns nothing once all bytes are sent, otherwise the answer that ends the probe. It sends
// first and waits only when the socket's buffer is full.
std::optional<BusAnswer> sendAll(int fd, std::string_view bytes, SteadyClock::time_point deadline) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL a bus that hung up would kill the process with SIGPIPE; with it the
        // send fails and ends as Refused.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && errno == EAGAIN) {
            if (!ready(fd, POLLOUT, deadline)) return BusAnswer::Silent;
        } else {
            return BusAnswer::Refused;
        }
    }
    return std::nullopt;
}

// Reads into `received` until it holds `wanted` bytes, or a line end when `wanted` is 0.
std::optional<BusAnswer> receive(int fd, std::string& received, std::size_t wanted, SteadyClock::time_point deadline) {
    // `wanted` counts what `received` already held, so bytes left from an earlier read may
    // complete it with no recv at all. More than was asked for may also arrive, and is kept.
    auto complete = [&] {
        return wanted == 0 ? received.find("\r\n") != std::string::npos : received.size() >= wanted;
    };
    char buffer[512];
    while (!complete()) {
        if (!ready(fd, POLLIN, deadline)) return BusAnswer::Silent;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else {
            // A recv of 0 is the bus closing the connection before a full answer, which counts as
            // a refusal just as a read error does.
            return BusAnswer::Refused;
        }
    }
    return std::nullopt;
}

// The marshalled Hello call (little-endian, serial 1, no body) to the bus itself.
std::string helloCall() {
    std::string message;
    // Alignment is counted from the start of the message, so these helpers work only while
    // `message` holds the whole message from its first byte.
    auto pad = [&](std::size_t alignment) {
        while (message.size() % alignment != 0) message += '\0';
    };
    auto u32 = [&](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) message += static_cast<char>((value >> shift) & 0xff);
    };
    // One header field: its code, a one-letter type signature with its length and NUL, then the
    // text. Those first four bytes follow an 8-byte boundary, so the text's length lands on a
    // multiple of 4 without padding. The length leaves out the closing NUL.
    auto field = [&](char code, char type, std::string_view text) {
        pad(8);
        message += code;
        message += '\1';
        message += type;
        message += '\0';
        u32(static_cast<std::uint32_t>(text.size()));
        message += text;
        message += '\0';
    };
    message += {'l', '\1', '\0', '\1'};  // little-endian, a method call, no flags, protocol 1
    u32(0);                              // body length
    u32(1);                              // serial
    u32(0);                              // the header fields' length, filled in below
    const std::size_t fieldsStart = 16;
    field('\1', 'o', "/org/freedesktop/DBus");
    field('\2', 's', "org.freedesktop.DBus");
    field('\3', 's', "Hello");
    field('\6', 's', "org.freedesktop.DBus");
    // Measured before the last padding, which is not part of the fields' length. The four fields
    // end at byte 125, so the length is 125 - 16 = 109, and the padding then brings the message to
    // 128.
    const auto fieldsLength = static_cast<std::uint32_t>(message.size() - fieldsStart);
    for (int i = 0; i < 4; ++i) message[12 + i] = static_cast<char>((fieldsLength >> (8 * i)) & 0xff);
    pad(8);
    return message;
}

std::string hexText(std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text) {
        // The cast keeps bytes above 0x7f from becoming negative indexes where char is signed.
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 0xf];
    }
    return hex;
}

// A connected, non-blocking socket, or why there is none.
std::optional<BusAnswer> connectTo(const BusSocket& socket, FileDescriptor& fd, SteadyClock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name follows a NUL byte, which the zeroed `address` already holds.
    const std::size_t offset = socket.abstract ? 1 : 0;
    // Keeps a byte for a path's ending NUL: with Linux's 108-byte sun_path a path of 107
    // characters fits and one of 108 does not.
    if (socket.name.size() + offset >= sizeof address.sun_path) return BusAnswer::Absent;
    std::memcpy(address.sun_path + offset, socket.name.data(), socket.name.size());
    // A path's length counts its ending NUL. An abstract name must be measured exactly, because
    // the kernel takes each byte within the length as part of the name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socket.name.size() +
                                               (socket.abstract ? 0 : 1));
    fd = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) return BusAnswer::Refused;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) return std::nullopt;
    switch (errno) {
        case EAGAIN:  // the listener's queue is full: it accepts nobody
            return BusAnswer::Silent;
        case EINPROGRESS: {
            // Becoming writable only says that the attempt has ended; SO_ERROR then holds whether
            // it succeeded.
            if (!ready(fd.get(), POLLOUT, deadline)) return BusAnswer::Silent;
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size);
            return error == 0 ? std::nullopt : std::optional(BusAnswer::Absent);
        }
        // No socket file, a path through something that is no folder (as kNoBusAddress is), or a
        // socket file left behind with no listener.
        case ENOENT:
        case ENOTDIR:
        case ECONNREFUSED: return BusAnswer::Absent;
        default: return BusAnswer::Refused;
    }
}

// Runs the whole handshake against one deadline, so a bus that is slow at each step gets no more
// time than one that stalls once.
BusAnswer probeUntil(const BusSocket& socket, SteadyClock::time_point deadline) {
    FileDescriptor fd;
    if (auto failed = connectTo(socket, fd, deadline)) return *failed;
    using namespace std::string_literals;
    // The `s` suffix keeps the leading NUL byte the protocol starts with; a plain C string would
    // end there. The user id goes as the hex of its decimal digits: 1000 becomes "31303030".
    const std::string credentials = "\0AUTH EXTERNAL "s + hexText(std::to_string(::geteuid())) + "\r\n";
    if (auto failed = sendAll(fd.get(), credentials, deadline)) return *failed;
    std::string received;
    if (auto failed = receive(fd.get(), received, 0, deadline)) return *failed;
    if (received.rfind("OK ", 0) != 0) return BusAnswer::Refused;
    // BEGIN gets no reply of its own, so the Hello call goes out in the same send.
    if (auto failed = sendAll(fd.get(), "BEGIN\r\n" + helloCall(), deadline)) return *failed;
    // Drops just the OK line. Bytes that came after it stay and count towards the 16 of the
    // message's fixed header.
    received.erase(0, received.find("\r\n") + 2);
    if (auto failed = receive(fd.get(), received, 16, deadline)) return *failed;
    constexpr char kMethodReturn = 2;
    // The byte order mark and the type are single bytes, so they can be read before the order
    // matters. An error reply has another type and counts as refused.
    const bool reply = (received[0] == 'l' || received[0] == 'B') && received[1] == kMethodReturn;
    return reply ? BusAnswer::Answers : BusAnswer::Refused;
}

// `answered` points into the address list given to probeList, so that list must outlive this
// result. It is null unless a socket answered.
struct Probed {
    BusAnswer answer = BusAnswer::Absent;
    const BusSocket* answered = nullptr;
};

// The first socket of the list that answers; otherwise the most telling failure
// (silent before refused before absent).
Probed probeList(const BusAddress& address, std::chrono::milliseconds bound) {
    // The sockets share the bound: one that uses it up leaves those after it no time to wait.
    const auto deadline = SteadyClock::now() + bound;
    Probed probed;
    for (const BusSocket& socket : address.sockets) {
        const BusAnswer answer = probeUntil(socket, deadline);
        if (answer == BusAnswer::Answers) return {answer, &socket};
        // Compares the enumerators' numbers, so the order in which BusAnswer declares them decides
        // which failure is reported. An empty list stays Absent.
        if (static_cast<int>(answer) < static_cast<int>(probed.answer)) probed.answer = answer;
    }
    return probed;
}

std::string noBusLine(BusAnswer answer, const std::string& list, std::chrono::milliseconds bound) {
    const std::string start = "Quorvane runs without D-Bus (no desktop notifications): ";
    if (list.empty()) return start + "no session bus is named\n";
    switch (answer) {
        case BusAnswer::Silent:
            return start + "the session bus at " + list + " did not answer within " + std::to_string(bound.count()) +
                   " ms\n";
        case BusAnswer::Refused: return start + "the session bus at " + list + " refused this user\n";
        default: return start + "no session bus listens at " + list + "\n";
    }
}

// An unset variable and an empty one look the same to callers. The copy stays valid when
// settleSessionBus later sets the variable.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

BusAnswer probeBus(const BusSocket& socket, std::chrono::milliseconds bound) {
    return probeUntil(socket, SteadyClock::now() + bound);
}

// Changes the environment of the whole process, so it belongs before other threads read the
// environment and before a D-Bus client looks up its address.
SessionBusVerdict settleSessionBus(std::chrono::milliseconds bound) {
    const std::string named = variable(kAddressVariable);
    std::string list = named;
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    // libdbus's own rule for a session that names no bus, before it would launch one.
    if (list.empty() && runtime.rfind('/', 0) == 0) list = busAddressOfPath(runtime + "/bus");
    const BusAddress address = parseBusAddress(list);
    const Probed probed = probeList(address, bound);
    if (probed.answered != nullptr) {
        // Only an address found through the runtime folder is written back, so that later clients
        // use the socket that was probed; a named one is already there.
        if (named.empty()) ::setenv(kAddressVariable, busAddressOfPath(probed.answered->name).c_str(), 1);
        return {true, {}};
    }
    // A transport the probe does not speak: the session's address stands as it is.
    if (address.otherTransports) return {true, {}};
    ::setenv(kAddressVariable, kNoBusAddress, 1);
    // The user never named the runtime folder's socket, so when it is missing the line says that
    // no bus is named and does not mention a path. If it is silent or refuses, the path is shown.
    const bool runtimeSocketMissing = named.empty() && probed.answer == BusAnswer::Absent;
    return {false, noBusLine(probed.answer, runtimeSocketMissing ? std::string() : list, bound)};
}

// Looks only at the variable, without the runtime folder and without changing anything, so it sees
// what settleSessionBus left there.
bool sessionBusAnswers(std::chrono::milliseconds bound) {
    const BusAddress address = parseBusAddress(variable(kAddressVariable));
    // With no socket to probe, the address counts as answering only if it names a transport the
    // probe cannot test.
    if (address.sockets.empty()) return address.otherTransports;
    return probeList(address, bound).answered != nullptr || address.otherTransports;
}

}  // namespace quorvane
