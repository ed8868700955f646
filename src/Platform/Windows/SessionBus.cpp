// Windows: no session bus; the desktop's notifications go through the tray instead.
#include "Platform/SessionBus.hpp"

namespace quorvane {

BusAnswer probeBus(const BusSocket&, std::chrono::milliseconds) { return BusAnswer::Absent; }

SessionBusVerdict settleSessionBus(std::chrono::milliseconds) { return {}; }

bool sessionBusAnswers(std::chrono::milliseconds) { return false; }

}  // namespace quorvane
