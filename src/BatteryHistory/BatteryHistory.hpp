#pragma once
// The batteries' history while Quorvane runs: one sample a minute and one at every state
// change, per battery, kept in logs/ and in memory, and what UPower recorded before.
// The main panel's loop hands it every reading; the advanced page's graph asks for the
// points of a time window. Safe to call from several threads: file work happens under a
// lock of the writers alone, so a reader never waits for a file.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <map>
#include <optional>
#include <string>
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

// A battery's sample for the history; none when its charge is not plausible.
std::optional<HistorySample> historySample(const BatteryReading& reading, std::int64_t now);
// Whether `next` is recorded after `last`: the first one, a change of state, a minute
// since the last one, or a clock that went back.
bool sampleDue(const HistorySample* last, const HistorySample& next);

// The key a battery's traces and history are kept under: its identity, else (a reader
// that knows none) its place in the list.
std::string batteryKey(const BatteryReading& reading, std::size_t position);

class BatteryHistory {
public:
    // `upowerFolder` empty: no earlier history.
    BatteryHistory(FileSystem& files, Console& console, std::string upowerFolder);

    // One read of the batteries. A read with an error records nothing: its failed fields
    // hold 0, which would show as a fall to 0 %. Gives the failure of a file when writing
    // it starts to fail (once, until it works again), for the notice line.
    Error observe(const BatteryList& list, std::int64_t now);

    // The number of the history file of the battery `key` names (0 for
    // logs/batteryHistory0.tsv): the one the index gives it, else, for a battery new to
    // the index, the lowest free one, which is then added. A battery without identity
    // keeps its place in the list.
    std::size_t fileOf(const std::string& key);

    // History file `battery`'s points from `from` on: the recorded samples, preceded by
    // UPower's records from before the first of them (first battery only). A battery
    // whose file is not read yet is read here, unless a write is under way: then its own
    // samples come with a later version.
    HistorySeries series(std::size_t battery, std::int64_t from, std::int64_t now);

    // History file `battery`'s own recorded samples from `from` on, oldest first.
    std::vector<HistorySample> samplesSince(std::size_t battery, std::int64_t from, std::int64_t now);

    // The history file of the first battery of the last read: the one the graph shows,
    // so a battery taken out leaves the graph to the one that stays.
    std::size_t firstBatteryFile() const { return firstFile_.load(); }

    // The power of every reading of the last minutes.
    const PowerWindow& recentPower() const { return power_; }

    // Changes whenever a sample is recorded.
    std::uint64_t version() const { return version_.load(); }

private:
    using Samples = std::shared_ptr<const std::vector<HistorySample>>;
    struct Battery {
        HistoryLog log;
        bool failing = false;  // the last write failed; its line is printed
    };
    // Under filesMutex_.
    Battery& batteryAt(std::size_t battery, std::int64_t now);
    std::size_t fileOfLocked(const std::string& key);
    void loadIndex();
    // Prints a failure when it starts; gives it then.
    Error report(Battery& battery, const Error& failure);
    void publish(std::size_t battery);
    Samples published(std::size_t battery);
    // What a reader is given: the published copy, read first when no write is under way.
    Samples readerSamples(std::size_t battery, std::int64_t now);
    const HistorySeries& earlier(std::int64_t now);

    FileSystem& files_;
    Console& console_;
    UPowerHistory upower_;
    PowerWindow power_;
    // Held by whoever reads or writes a history file, never by a reader that must not wait.
    std::mutex filesMutex_;
    std::vector<std::unique_ptr<Battery>> batteries_;
    std::optional<std::map<std::string, std::size_t>> index_;  // identity -> file number
    std::atomic<std::size_t> firstFile_{0};
    bool indexWritable_ = true;  // false: an index that could not be read is not added to
    Error newFailure_;           // the first failure that started during this observe
    // Held only to swap or copy a pointer: each battery's samples as last recorded.
    std::mutex publishedMutex_;
    std::vector<Samples> published_;
    std::mutex earlierMutex_;
    std::optional<HistorySeries> earlier_;
    std::atomic<std::uint64_t> version_{0};
};

}  // namespace quorvane
