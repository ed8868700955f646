#pragma once
// The batteries' history while Quorvane runs: one sample a minute and one at every state
// change, per battery, kept in logs/ and in memory, and what UPower recorded before.
// The main panel's loop hands it every reading; the advanced page's graph asks for the
// points of a time window. Safe to call from several threads.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "BatteryHistory/HistoryLog.hpp"
#include "BatteryHistory/HistorySeries.hpp"
#include "BatteryHistory/PowerWindow.hpp"
#include "BatteryHistory/UPowerHistory.hpp"
#include "Platform/BatteryReader.hpp"
#include "Platform/Console.hpp"
#include "Platform/FileSystem.hpp"

namespace quorvane {

inline constexpr std::int64_t kSampleIntervalSeconds = 60;

// A battery's sample for the history; none when its charge is not a finite figure.
std::optional<HistorySample> historySample(const BatteryReading& reading, std::int64_t now);
// Whether `next` is recorded after `last`: the first one, a change of state, a minute
// since the last one, or a clock that went back.
bool sampleDue(const HistorySample* last, const HistorySample& next);

class BatteryHistory {
public:
    // `upowerFolder` empty: no earlier history.
    BatteryHistory(FileSystem& files, Console& console, std::string upowerFolder);

    // One read of the batteries. A read with an error records nothing: its failed fields
    // hold 0, which would show as a fall to 0 %.
    void observe(const BatteryList& list, std::int64_t now);

    // Battery `battery`'s points from `from` on: the recorded samples, preceded by
    // UPower's records from before the first of them (first battery only).
    HistorySeries series(std::size_t battery, std::int64_t from, std::int64_t now);

    // Battery `battery`'s own recorded samples from `from` on, oldest first.
    std::vector<HistorySample> samplesSince(std::size_t battery, std::int64_t from, std::int64_t now);

    // The power of every reading of the last minutes.
    const PowerWindow& recentPower() const { return power_; }

    // Changes whenever a sample is recorded.
    std::uint64_t version() const { return version_.load(); }

private:
    struct Battery {
        HistoryLog log;
        bool failing = false;  // the last write failed; its line is printed
    };
    Battery& batteryAt(std::size_t battery, std::int64_t now);
    void report(Battery& battery, const Error& failure);

    FileSystem& files_;
    Console& console_;
    UPowerHistory upower_;
    PowerWindow power_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Battery>> batteries_;
    std::optional<HistorySeries> earlier_;
    std::atomic<std::uint64_t> version_{0};
};

}  // namespace quorvane
