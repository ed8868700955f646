#pragma once
// logs/gameSessions.tsv, one line per ended game session, appended:
//   <start s> TAB <end s> TAB <game> TAB <charge % at start> TAB <charge % at end>
//   TAB <energy used Wh> TAB <average power W> TAB <seconds on battery> LF
// for example "1798621507\t1798624027\tgame.exe\t80.00\t62.50\t18.20\t26.00\t2520\n", after
// a "#" header line. Times are seconds since 1970 UTC; figures have two decimals. Lines
// written before the seconds on battery were recorded end after the average power and
// still read, without them. In the
// game's name a backslash, tab, line feed and carriage return are written \\, \t, \n
// and \r, so no name can break a line. Only a line ending in LF is whole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Platform.hpp"

namespace quorvane {

inline constexpr const char* kGameSessionsPath = "logs/gameSessions.tsv";
extern const char* const kGameSessionsHeader;

struct GameSessionRecord {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::string game;
    double chargeAtStart = 0;
    double chargeAtEnd = 0;
    double energyWh = 0;
    double averageW = 0;
    // How long no charger was online during the session; unknown on older lines.
    std::optional<std::int64_t> onBatterySeconds;

    bool operator==(const GameSessionRecord&) const = default;
};

// One whole line, LF included; a figure that is not finite is written as 0, and unknown
// seconds on battery are left out as on an older line.
std::string formatSessionLine(const GameSessionRecord& record);

// Every whole, well-formed line, in the file's order.
std::vector<GameSessionRecord> parseSessions(std::string_view text);

// Appends the record, with the header first when the file is new or empty. A last line
// cut short by an earlier append is closed with a tab and a line feed, which leaves it
// malformed (so it is never read), and the record starts a line of its own.
Error appendSession(const Platform& platform, const GameSessionRecord& record);

}  // namespace quorvane
