#pragma once
// Splits the battery's drain over the programs that caused it. The power above the
// machine's idle floor goes to each program by its share of the time the processors
// (and the GPU engines, counted alike) were busy; what is left (the idle floor, the
// screen, other users' and the system's own work) stays "system and screen". A coarse
// method: the figures are shares and rounded ranges, never exact watts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ProcessSampler.hpp"

namespace quorvane {

struct TimedSample {
    std::int64_t at = 0;  // seconds since the epoch
    ActivitySample sample;
};

// What one program (all processes of one image name) did over the window.
struct ProgramUse {
    std::string name;
    double share = 0;             // of the machine's busy time, 0..1
    std::optional<double> watts;  // none without an idle floor
    std::optional<double> wakeupsPerSecond;
    bool keepsDiscreteGpuAwake = false;
};

struct DrainSplit {
    std::vector<ProgramUse> programs;  // largest share first; only those that did something
    std::optional<double> systemAndScreenWatts;
    bool discreteGpuAwake = false;  // in the window's last sample
};

// The split of `drainWatts` (the mean power over the window) for the samples of one
// window, oldest first (at least two). A process counts from the first sample that shows
// it to the last; one that ends mid-window keeps what it did until then, and an id given
// to a new process starts a new one. Without `idleWatts` only the shares are given.
DrainSplit splitDrain(const std::vector<TimedSample>& window, double drainWatts, std::optional<double> idleWatts);

// A figure as shown: whole watts from 25 % below to 25 % above the estimate.
struct WattRange {
    int low = 0;
    int high = 0;
    bool underOne = false;  // too little to tell apart from nothing
};
WattRange wattRange(double watts);

}  // namespace quorvane
