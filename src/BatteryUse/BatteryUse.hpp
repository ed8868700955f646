#pragma once
// What uses the battery: samples of the user's processes taken over the last minutes,
// set against the batteries' power of the same minutes. Sampled every 30 s in the
// background and every few seconds while a view of it is open; safe to call from
// several threads.
#include <cstdint>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BatteryHistory/PowerWindow.hpp"
#include "BatteryUse/DrainSplit.hpp"
#include "Platform/Platform.hpp"
#include "Platform/ProcessSampler.hpp"

namespace quorvane {

// Why a report splits nothing.
enum class SplitGap {
    None,
    Gathering,  // fewer than two samples of the window, or its power not measured yet
    Charging,   // on the charger: the battery gives no power to split
    NoRate,     // the battery does not say its power
    NoBattery,
    Unreadable,  // the processes could not be listed
};

struct UseReport {
    SplitGap gap = SplitGap::Gathering;
    std::string failure;       // the listing's error, for Unreadable
    std::int64_t seconds = 0;  // the window's length
    std::optional<double> drainWatts;
    std::optional<double> idleWatts;
    DrainSplit split;
};

class BatteryUse {
public:
    static constexpr std::int64_t kWindowSeconds = 120;
    static constexpr std::int64_t kBackgroundSeconds = 30;
    // The background's first sample, after the program's start.
    static constexpr std::int64_t kFirstBackgroundSeconds = 10;
    static constexpr std::int64_t kOpenSeconds = 3;

    // Reads the kept idle floor (a broken file is said once on standard error and
    // measured anew).
    BatteryUse(ProcessSampler& sampler, const PowerWindow& power, const Platform& platform);

    // One sample at `now`; a newly measured lower idle floor is kept in its file.
    void sample(std::int64_t now);
    // The split of the last minutes, with the batteries as `latest` read them for the
    // reason when there is nothing to split.
    UseReport report(std::int64_t now, const BatteryList& latest) const;

private:
    void keepLowerIdle();
    void keepChanges(std::int64_t now, ActivitySample taken);

    using Identity = std::pair<std::int32_t, std::uint64_t>;  // pid, start time
    struct Seen {
        ProcessActivity activity;
        bool inPrevious = false;  // kept in the last kept sample
    };

    ProcessSampler& sampler_;
    const PowerWindow& power_;
    Platform platform_;
    std::mutex samplingMutex_;
    mutable std::mutex mutex_;
    std::vector<TimedSample> samples_;
    std::map<Identity, Seen> lastSeen_;     // every process of the last sample
    std::vector<ProcessActivity> holders_;  // those of the last sample holding the discrete GPU
    std::optional<double> idleWatts_;
    std::string failure_;  // of the last sample
    bool writeFailing_ = false;
};

// Why `latest` gives no power to split; None when it does.
SplitGap batteryGap(const BatteryList& latest);

}  // namespace quorvane
