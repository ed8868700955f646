#include "GameSessions/SessionTable.hpp"

#include "Common/NumberText.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace quorvane {
namespace {

std::string durationText(std::int64_t seconds) {
    const std::int64_t minutes = std::max<std::int64_t>(0, seconds) / 60;
    if (minutes < 60) return std::to_string(minutes) + " min";
    const std::int64_t rest = minutes % 60;
    return std::to_string(minutes / 60) + " h " + (rest < 10 ? "0" : "") + std::to_string(rest) + " min";
}

}  // namespace

SessionRow sessionRow(const GameSessionRecord& record) {
    return SessionRow{record.game,
                      record.start,
                      durationText(record.end - record.start),
                      fixedDecimals(record.energyWh, 2) + " Wh",
                      fixedDecimals(record.averageW, 2) + " W",
                      fixedDecimals(record.chargeAtStart - record.chargeAtEnd, 2) + " %"};
}

std::vector<SessionRow> lastSessions(const Platform& platform, std::size_t count) {
    auto text = platform.files.readWhole(kGameSessionsPath);
    if (!text.ok()) return {};
    const std::vector<GameSessionRecord> records = parseSessions(text.value);
    std::vector<SessionRow> rows;
    for (auto record = records.rbegin(); record != records.rend() && rows.size() < count; ++record)
        rows.push_back(sessionRow(*record));
    return rows;
}

}  // namespace quorvane
