#pragma once
// This OS's power profile holder, chosen by the executable's build: the power profiles
// service on the system bus on Linux (PowerProfilesDbus.cpp), the power mode overlay on
// Windows (PowerProfilesWindows.cpp). Made and destroyed on the GUI thread, while the
// application object lives.
#include <memory>

#include "Platform/PowerProfileHolder.hpp"

namespace quorvane::gui {

std::unique_ptr<PowerProfileHolder> makePowerProfileHolder();

}  // namespace quorvane::gui
