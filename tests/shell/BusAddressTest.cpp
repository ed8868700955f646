// The D-Bus address lists the session names, read the way libdbus reads them.
#include <gtest/gtest.h>

#include "Platform/SessionBus.hpp"

namespace quorvane {
namespace {

struct AddressCase {
    const char* list;
    std::vector<BusSocket> sockets;
    bool otherTransports;
};

class BusAddressList : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BusAddressList, NamesTheSocketsToProbe) {
    const AddressCase& c = GetParam();
    const BusAddress address = parseBusAddress(c.list);
    EXPECT_EQ(address.sockets, c.sockets) << c.list;
    EXPECT_EQ(address.otherTransports, c.otherTransports) << c.list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BusAddressList,
    ::testing::Values(AddressCase{"unix:path=/run/user/1000/bus", {{"/run/user/1000/bus", false}}, false},
                      AddressCase{"unix:abstract=/tmp/dbus-Xy,guid=0af3", {{"/tmp/dbus-Xy", true}}, false},
                      AddressCase{"unix:guid=0af3,path=/tmp/a%20b%2c%3B", {{"/tmp/a b,;", false}}, false},
                      AddressCase{
                          "unix:path=/first;;unix:path=/second", {{"/first", false}, {"/second", false}}, false},
                      AddressCase{"tcp:host=localhost,port=4;unix:path=/x", {{"/x", false}}, true},
                      // Asks libdbus to start a bus: never a bus to use.
                      AddressCase{"autolaunch:", {}, false},
                      // Only a server listens with these.
                      AddressCase{"unix:tmpdir=/tmp", {}, false}, AddressCase{"unix:runtime=yes", {}, false},
                      // Broken escapes and empty names are no address.
                      AddressCase{"unix:path=/bad%2", {}, false}, AddressCase{"unix:path=/bad%zz", {}, false},
                      AddressCase{"unix:path=", {}, false}, AddressCase{"", {}, false}));

TEST(BusAddressOfPath, EscapesWhatAnAddressListWouldSplitOn) {
    for (const std::string path : {"/run/user/1000/bus", "/tmp/with space,comma;semicolon=equals%", "/tmp/ünï"}) {
        const std::string address = busAddressOfPath(path);
        EXPECT_EQ(parseBusAddress(address).sockets, (std::vector<BusSocket>{{path, false}})) << address;
    }
}

}  // namespace
}  // namespace quorvane
