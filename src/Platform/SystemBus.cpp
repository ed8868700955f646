#include "Platform/SystemBus.hpp"

#include "Platform/WorkingDirectory.hpp"

namespace quorvane {

std::string systemBusAddress() {
    auto named = environmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (named && !named->empty()) return *named;
    return std::string(kDefaultSystemBusAddress);
}

}  // namespace quorvane
