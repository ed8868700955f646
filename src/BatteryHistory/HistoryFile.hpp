#pragma once
// The battery history file, one per battery, written by appending one line per sample:
//   <seconds since 1970 UTC> TAB <charge %> TAB <power W> TAB <state code> LF
// for example "1798621507\t75.25\t-12.50\t4\n". Power is positive into the battery and
// negative out of it; the state code is a reading's `State`. Lines starting with '#' are
// comments. Only a line ending in LF is whole: an append that was cut short leaves a
// last line without one, and the state comes last so a cut line never looks whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

struct HistorySample {
    std::int64_t time = 0;  // seconds since 1970 UTC
    float charge = 0;       // %
    float power = 0;        // W, positive while charging
    BatteryState state = BatteryState::Unknown;

    bool operator==(const HistorySample&) const = default;
};

// Samples older than this are pruned.
inline constexpr std::int64_t kHistoryKeptSeconds = 30 * 24 * 3600;
// A sample this far ahead of the present still counts (a clock corrected by a few seconds).
inline constexpr std::int64_t kHistoryFutureSlackSeconds = 120;

// Figures past these come from a broken reading: a charge outside [0, kMaxHistoryCharge]
// is not recorded, a power beyond ±kMaxHistoryPowerWatts is recorded as not reported (0),
// like one that is not a finite number.
inline constexpr double kMaxHistoryCharge = 200;
inline constexpr double kMaxHistoryPowerWatts = 1000;
bool plausibleCharge(double percent);
float recordedPower(double watts);

// "logs/batteryHistory0.tsv" for the first battery, and so on.
std::string historyFilePath(std::size_t battery);
// Which battery each history file belongs to: lines "<file number>\t<identity>", added
// as batteries are first seen.
extern const char* const kHistoryIndexPath;
// The comment line a new file starts with.
extern const char* const kHistoryFileHeader;

// One whole line, LF included; a power that is not plausible is written as 0.
std::string formatSample(const HistorySample& sample);
// The header and every sample: the content of a rewritten file.
std::string formatHistory(const std::vector<HistorySample>& samples);

struct ParsedHistory {
    std::vector<HistorySample> samples;  // oldest first
    std::size_t malformed = 0;           // lines that are not four fields of the right kinds
    std::size_t expired = 0;             // older than kHistoryKeptSeconds before `now`
    std::size_t future = 0;              // later than `now` plus the slack, held in `later`
    std::vector<HistorySample> later;    // oldest first
    bool cutShort = false;               // the last line has no LF and was left out
};

// Every whole, well-formed line within the kept window (a charge that is not plausible
// makes a line malformed); a state code outside the table reads as Unknown. Lines out of time order are sorted.
ParsedHistory parseHistory(std::string_view text, std::int64_t now);

}  // namespace quorvane
