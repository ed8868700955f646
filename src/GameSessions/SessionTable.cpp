#include "GameSessions/SessionTable.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace quorvane {
namespace {

std::string fixed2(double value) {
    std::array<char, 64> buffer{};
    const double shown = std::isfinite(value) ? value : 0.0;
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), shown, std::chars_format::fixed, 2);
    if (error != std::errc()) return "0.00";
    return std::string(buffer.data(), end);
}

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
                      fixed2(record.energyWh) + " Wh",
                      fixed2(record.averageW) + " W",
                      fixed2(record.chargeAtStart - record.chargeAtEnd) + " %"};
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
