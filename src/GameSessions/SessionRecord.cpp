#include "GameSessions/SessionRecord.hpp"

#include "Common/NumberText.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace quorvane {

const char* const kGameSessionsHeader =
    "# start\tend\tgame\tcharge% at start\tcharge% at end\tenergy Wh\taverage W\tseconds on battery\n";

namespace {

constexpr std::size_t kFields = 8;
// A line written before the seconds on battery were recorded.
constexpr std::size_t kOlderFields = 7;

std::string escapeName(std::string_view name) {
    std::string out;
    for (char c : name) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::optional<std::string> unescapeName(std::string_view field) {
    std::string out;
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] != '\\') {
            out.push_back(field[at]);
            continue;
        }
        if (++at == field.size()) return std::nullopt;
        switch (field[at]) {
            case '\\': out.push_back('\\'); break;
            case 't': out.push_back('\t'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            default: return std::nullopt;
        }
    }
    return out;
}

template <class Number>
std::optional<Number> parseFigure(std::string_view field) {
    auto value = parseNumber<Number>(field);
    if constexpr (std::is_floating_point_v<Number>) {
        if (value && !std::isfinite(*value)) return std::nullopt;
    }
    return value;
}

// Session times are seconds since 1970 up to the last second of the year 9999: any line
// outside them was not written by a clock, and their differences never overflow.
bool plausibleTimes(std::int64_t start, std::int64_t end) {
    constexpr std::int64_t kLatest = 253402300799;
    return start >= 0 && end >= 0 && start <= kLatest && end <= kLatest;
}

std::optional<GameSessionRecord> parseLine(std::string_view line) {
    std::array<std::string_view, kFields> fields;
    std::size_t count = 0;
    for (;;) {
        const std::size_t tab = line.find('\t');
        if (count == kFields) return std::nullopt;
        fields[count++] = line.substr(0, tab);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    if (count != kFields && count != kOlderFields) return std::nullopt;
    const auto start = parseFigure<std::int64_t>(fields[0]);
    const auto end = parseFigure<std::int64_t>(fields[1]);
    auto game = unescapeName(fields[2]);
    const auto atStart = parseFigure<double>(fields[3]);
    const auto atEnd = parseFigure<double>(fields[4]);
    const auto energy = parseFigure<double>(fields[5]);
    const auto power = parseFigure<double>(fields[6]);
    if (!start || !end || !game || !atStart || !atEnd || !energy || !power) return std::nullopt;
    if (!plausibleTimes(*start, *end)) return std::nullopt;
    GameSessionRecord record{*start, *end, std::move(*game), *atStart, *atEnd, *energy, *power, std::nullopt};
    if (count == kFields) {
        // Empty in a cut line closed by an append: never read as whole.
        record.onBatterySeconds = parseFigure<std::int64_t>(fields[7]);
        if (!record.onBatterySeconds) return std::nullopt;
    }
    return record;
}

}  // namespace

std::string formatSessionLine(const GameSessionRecord& record) {
    std::string line = std::to_string(record.start);
    line += '\t' + std::to_string(record.end) + '\t' + escapeName(record.game);
    for (double figure : {record.chargeAtStart, record.chargeAtEnd, record.energyWh, record.averageW}) {
        line += '\t' + fixedDecimals(figure, 2);
    }
    if (record.onBatterySeconds) line += '\t' + std::to_string(*record.onBatterySeconds);
    line.push_back('\n');
    return line;
}

std::vector<GameSessionRecord> parseSessions(std::string_view text) {
    std::vector<GameSessionRecord> records;
    while (!text.empty()) {
        const std::size_t lineFeed = text.find('\n');
        if (lineFeed == std::string_view::npos) break;
        const std::string_view line = text.substr(0, lineFeed);
        text.remove_prefix(lineFeed + 1);
        if (line.empty() || line.front() == '#') continue;
        if (auto record = parseLine(line)) records.push_back(std::move(*record));
    }
    return records;
}

Error appendSession(const Platform& platform, const GameSessionRecord& record) {
    std::string bytes;
    auto status = platform.files.status(kGameSessionsPath);
    if (status.ok() && status.value == FileStatus::Missing) {
        bytes = kGameSessionsHeader;
    } else {
        auto text = platform.files.readWhole(kGameSessionsPath);
        if (!text.ok()) return text.error;
        if (text.value.empty()) bytes = kGameSessionsHeader;
        // An empty last field: the cut line can never read as a whole one.
        else if (text.value.back() != '\n') bytes = "\t\n";
    }
    return platform.files.appendTo(kGameSessionsPath, bytes + formatSessionLine(record));
}

}  // namespace quorvane
