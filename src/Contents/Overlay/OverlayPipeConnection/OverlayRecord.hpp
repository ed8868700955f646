#pragma once
// The record of the overlay's pipe that tells of this machine's batteries.
#include "Platform/BatteryReader.hpp"
#include "Shared/OverlayWire.hpp"

namespace quorvane {

// The record of the last readable battery in `list`; five empty lines when none is.
OverlayRecord laptopRecord(const BatteryList& list);

}  // namespace quorvane
