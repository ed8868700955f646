#pragma once
// The rows of the advanced page's list of game sessions: the last ones recorded, newest
// first, with the figures as the list shows them.
#include <cstddef>
#include <string>
#include <vector>

#include "GameSessions/SessionRecord.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

inline constexpr std::size_t kShownSessions = 10;

struct SessionRow {
    std::string game;
    std::int64_t start = 0;  // seconds since 1970 UTC, for the date
    std::string duration;    // "42 min", "1 h 05 min"
    std::string energy;      // "18.20 Wh"
    std::string power;       // "26.00 W"
    std::string used;        // "17.50 %", charge at the start less at the end
};

SessionRow sessionRow(const GameSessionRecord& record);

// The last `count` sessions of the record, newest first; none when it is missing or
// unreadable.
std::vector<SessionRow> lastSessions(const Platform& platform, std::size_t count = kShownSessions);

}  // namespace quorvane
