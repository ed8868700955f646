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

}  // namespace quorvane::testing
