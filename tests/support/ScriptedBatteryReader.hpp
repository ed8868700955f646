#pragma once
// A battery reader whose answers the test writes in advance.
#include <atomic>

#include "support/FakePlatform.hpp"

namespace quorvane::testing {

// Answers the first call (the presence test at build) with `first`, every later one with
// `later`, so a test decides what the loop sees without racing its first tick.
class ScriptedBatteryReader final : public BatteryReader {
public:
    ScriptedBatteryReader(BatteryList first, BatteryList later) : first_(std::move(first)), later_(std::move(later)) {}
    BatteryList ListBatteries() const override { return calls_++ == 0 ? first_ : later_; }
    int calls() const { return calls_; }

private:
    BatteryList first_, later_;
    mutable std::atomic<int> calls_{0};
};

// The fake ports with `reader` in place of the fake battery reader.
inline Platform withReader(FakePlatform& fp, const BatteryReader& reader) {
    return Platform{reader,        fp.processes, fp.launcher, fp.killer, fp.pipe,
                    fp.pipeServer, fp.files,     fp.console,  fp.clock,  fp.processExit};
}

// One battery at 20 of 50 Wh (new), discharging at `watts`: what the battery-use tests
// and Optimize's estimate read.
inline BatteryList dischargingAt(double watts) {
    BatteryReading reading;
    reading.State = BatteryState::Discharging;
    reading.Discharging = true;
    reading.ChargeRate = watts * 1000;
    reading.Full = 50000;
    reading.Current = 20000;
    reading.Design = 50000;
    return {{reading}, std::nullopt};
}

}  // namespace quorvane::testing
