#include "Platform/SessionBus.hpp"
#include "Platform/SystemBus.hpp"

namespace quorvane {

bool busAnswers(std::string_view address, std::chrono::milliseconds limit) {
    const BusAddress parsed = parseBusAddress(address);
    if (parsed.sockets.empty()) return true;
    const BusAnswer answer = probeBus(parsed.sockets.front(), limit);
    // A refusal comes at once: the library is told so as quickly, and says why.
    return answer == BusAnswer::Answers || answer == BusAnswer::Refused;
}

}  // namespace quorvane
