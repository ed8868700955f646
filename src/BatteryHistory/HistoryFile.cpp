#include "BatteryHistory/HistoryFile.hpp"

#include "Common/NumberText.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace quorvane {

const char* const kHistoryFileHeader = "# time\tcharge%\tpowerW\tstate\n";

std::string historyFilePath(std::size_t battery) { return "logs/batteryHistory" + std::to_string(battery) + ".tsv"; }

const char* const kHistoryIndexPath = "logs/batteryHistoryIndex.tsv";

namespace {

BatteryState stateFromCode(int code) {
    if (code < static_cast<int>(BatteryState::Undefined) || code > static_cast<int>(BatteryState::Idle))
        return BatteryState::Unknown;
    return static_cast<BatteryState>(code);
}

// The four fields of one line without its LF, or nothing when it is malformed.
std::optional<HistorySample> parseLine(std::string_view line) {
    std::array<std::string_view, 4> fields;
    std::size_t count = 0;
    while (count < fields.size()) {
        const std::size_t tab = line.find('\t');
        fields[count++] = line.substr(0, tab);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
        if (count == fields.size()) return std::nullopt;  // a fifth field
    }
    if (count != fields.size()) return std::nullopt;
    const auto time = parseNumber<std::int64_t>(fields[0]);
    const auto charge = parseNumber<float>(fields[1]);
    const auto power = parseNumber<float>(fields[2]);
    const auto state = parseNumber<int>(fields[3]);
    if (!time || !charge || !power || !state || !plausibleCharge(*charge) || !std::isfinite(*power))
        return std::nullopt;
    return HistorySample{*time, *charge, recordedPower(*power), stateFromCode(*state)};
}

}  // namespace

bool plausibleCharge(double percent) { return std::isfinite(percent) && percent >= 0 && percent <= kMaxHistoryCharge; }

float recordedPower(double watts) {
    return std::isfinite(watts) && std::abs(watts) <= kMaxHistoryPowerWatts ? static_cast<float>(watts) : 0.0f;
}

std::string formatSample(const HistorySample& sample) {
    std::string line = std::to_string(sample.time);
    line.push_back('\t');
    line += fixedDecimals(sample.charge, 2);
    line.push_back('\t');
    line += fixedDecimals(recordedPower(sample.power), 2);
    line.push_back('\t');
    line += std::to_string(static_cast<int>(sample.state));
    line.push_back('\n');
    return line;
}

std::string formatHistory(const std::vector<HistorySample>& samples) {
    std::string text = kHistoryFileHeader;
    text.reserve(samples.size() * 28 + text.size());
    for (const HistorySample& sample : samples) text += formatSample(sample);
    return text;
}

ParsedHistory parseHistory(std::string_view text, std::int64_t now) {
    ParsedHistory parsed;
    parsed.samples.reserve(text.size() / 26);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            parsed.cutShort = true;
            break;
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto sample = parseLine(line);
        if (!sample) ++parsed.malformed;
        else if (sample->time < now - kHistoryKeptSeconds) ++parsed.expired;
        else if (sample->time > now + kHistoryFutureSlackSeconds) {
            ++parsed.future;
            parsed.later.push_back(*sample);
        } else {
            parsed.samples.push_back(*sample);
        }
    }
    const auto byTime = [](const HistorySample& a, const HistorySample& b) { return a.time < b.time; };
    for (auto* samples : {&parsed.samples, &parsed.later})
        if (!std::is_sorted(samples->begin(), samples->end(), byTime))
            std::stable_sort(samples->begin(), samples->end(), byTime);
    return parsed;
}

}  // namespace quorvane
