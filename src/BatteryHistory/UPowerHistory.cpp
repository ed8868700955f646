#include "BatteryHistory/UPowerHistory.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "BatteryHistory/HistoryFile.hpp"

namespace quorvane {
namespace {

constexpr std::string_view kChargePrefix = "history-charge-";
constexpr std::string_view kRatePrefix = "history-rate-";
constexpr std::string_view kSuffix = ".dat";

// +1 into the battery, -1 out of it, 0 when the state word gives no direction.
int direction(std::string_view state) {
    if (state == "charging" || state == "pending-charge" || state == "fully-charged") return 1;
    if (state == "discharging" || state == "pending-discharge" || state == "empty") return -1;
    return 0;
}

std::optional<HistoryPoint> parseLine(std::string_view line, UPowerFile kind) {
    const std::size_t first = line.find('\t');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view timeText = line.substr(0, first);
    const std::string_view valueText = line.substr(first + 1, second - first - 1);
    const std::string_view state = line.substr(second + 1);
    std::int64_t time = 0;
    float value = 0;
    const auto timeRead = std::from_chars(timeText.data(), timeText.data() + timeText.size(), time);
    const auto valueRead = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    if (timeText.empty() || timeRead.ec != std::errc() || timeRead.ptr != timeText.data() + timeText.size())
        return std::nullopt;
    if (valueText.empty() || valueRead.ec != std::errc() || valueRead.ptr != valueText.data() + valueText.size() ||
        !std::isfinite(value) || state.empty())
        return std::nullopt;
    if (kind == UPowerFile::Charge) return HistoryPoint{time, value};
    const int sign = direction(state);
    if (sign == 0) return std::nullopt;
    return HistoryPoint{time, static_cast<float>(sign) * std::fabs(value)};
}

// The id of "history-charge-<id>.dat", or empty when `name` is no charge file.
std::string_view chargeFileId(std::string_view name) {
    if (name.size() <= kChargePrefix.size() + kSuffix.size() || name.substr(0, kChargePrefix.size()) != kChargePrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return {};
    return name.substr(kChargePrefix.size(), name.size() - kChargePrefix.size() - kSuffix.size());
}

}  // namespace

std::vector<HistoryPoint> parseUPowerHistory(std::string_view text, UPowerFile kind, std::int64_t now) {
    std::vector<HistoryPoint> points;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto point = parseLine(line, kind);
        if (point && point->time >= now - kHistoryKeptSeconds && point->time <= now + kHistoryFutureSlackSeconds)
            points.push_back(*point);
    }
    const auto byTime = [](const HistoryPoint& a, const HistoryPoint& b) { return a.time < b.time; };
    if (!std::is_sorted(points.begin(), points.end(), byTime)) std::stable_sort(points.begin(), points.end(), byTime);
    return points;
}

HistorySeries UPowerHistory::read(std::int64_t now) const {
    HistorySeries best;
    if (folder_.empty()) return best;
    const auto names = files_.listFolder(folder_);
    if (!names.ok()) return best;
    std::vector<std::string> ids;
    for (const std::string& name : names.value)
        if (const std::string_view id = chargeFileId(name); !id.empty()) ids.emplace_back(id);
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        const auto charge = files_.readWhole(folder_ + "/" + std::string(kChargePrefix) + id + std::string(kSuffix));
        if (!charge.ok()) continue;
        HistorySeries device;
        device.charge = parseUPowerHistory(charge.value, UPowerFile::Charge, now);
        if (device.charge.size() <= best.charge.size()) continue;
        const auto rate = files_.readWhole(folder_ + "/" + std::string(kRatePrefix) + id + std::string(kSuffix));
        if (rate.ok()) device.power = parseUPowerHistory(rate.value, UPowerFile::Rate, now);
        best = std::move(device);
    }
    return best;
}

}  // namespace quorvane
