#pragma once
// The average time left: from the batteries' energy change over the last five minutes,
// or from their mean power where no energy is reported. The panel's figure follows one
// instantaneous reading and swings with the load from one second to the next; this one
// follows what the batteries did.
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>

namespace quorvane {

// Which way a battery's energy goes in a sample.
enum class Flow : std::int8_t { Resting, Charging, Discharging };

inline constexpr double kNotReported = std::numeric_limits<double>::quiet_NaN();

struct RateSample {
    std::int64_t time = 0;           // seconds since 1970 UTC
    double energyWh = kNotReported;  // stored energy
    double powerW = kNotReported;    // positive into the battery
    Flow flow = Flow::Resting;
};

inline constexpr std::int64_t kAverageWindowSeconds = 5 * 60;
// After a plug change or a resume the readings settle first.
inline constexpr std::int64_t kSettleSeconds = 30;
// Samples of one run of one flow needed before there is an average.
inline constexpr std::int64_t kLeastSampledSeconds = 2 * 60;
// Samples further apart than this belong to different runs: the machine slept, or
// Quorvane was not running (the history holds one sample a minute).
inline constexpr std::int64_t kLongestGapSeconds = 90;
// Less than this in or out is no flow: a battery at rest, or held at its charge limit.
inline constexpr double kLeastFlowW = 0.1;
// While the batteries draw more than this, no average says more than a day.
inline constexpr double kBusyDrawW = 5;
inline constexpr double kLongestAverageHours = 24;

// One battery's recent samples, oldest first, and where their run began: at the first
// sample after a change of flow, a gap or a clock that went back.
class RateTrace {
public:
    void add(const RateSample& sample);
    // Forgets samples that can no longer fall in the window.
    void prune(std::int64_t now);

    const std::deque<RateSample>& samples() const { return samples_; }
    std::int64_t runStart() const { return runStart_; }

private:
    std::deque<RateSample> samples_;
    std::int64_t runStart_ = 0;
};

// A battery as it stands now: its energy and where charging stops (full, or its limit).
struct BatteryLevel {
    double energyWh = kNotReported;
    double targetWh = kNotReported;
};

struct AverageTime {
    enum class Kind { TimeLeft, TimeToFull, Unknown };
    Kind kind = Kind::Unknown;
    double hours = 0;
    // Why there is no figure: the key of its reason.
    std::string reasonKey;
};

// The reasons.
inline constexpr const char* kAverageCollecting = "average collecting";
inline constexpr const char* kAverageNoFlow = "average no flow";
inline constexpr const char* kAverageNoBattery = "average no battery";
inline constexpr const char* kAverageNoEnergy = "average no energy";

// The average over `traces` and the batteries' `levels` (one per trace, same order).
AverageTime averageTime(std::span<const RateTrace> traces, std::span<const BatteryLevel> levels, std::int64_t now);

}  // namespace quorvane
