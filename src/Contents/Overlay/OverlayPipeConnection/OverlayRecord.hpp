#pragma once
// The five text lines of one record on the overlay's pipe.
#include <array>
#include <string>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

// State name, charge, time to empty (or "Charging"), present capacity, health.
using OverlayRecord = std::array<std::string, 5>;

// The record of the last readable battery in `list`; five empty lines when none is.
OverlayRecord laptopRecord(const BatteryList& list);

// The fixed record of a machine without a battery.
OverlayRecord desktopRecord();

}  // namespace quorvane
