#include "GameSessions/GameTimeLeft.hpp"

#include <algorithm>
#include <cmath>

#include "BatteryWatch/AverageTimeLeft.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Common/NumberText.hpp"
#include "Battery/BatteryFigures.hpp"
#include "Platform/ImageNameMatch.hpp"

namespace quorvane {
namespace {

bool plausibleAverage(const GameSessionRecord& record) {
    return record.end > record.start && std::isfinite(record.averageW) && record.averageW >= kLeastSessionW &&
           record.averageW <= kMostSessionW;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool readableEnergy(const std::optional<BatteryReading>& reading) {
    return reading && !reading->RelativeCapacity && std::isfinite(reading->Current) && reading->Current > 0;
}

}  // namespace

bool mostlyOnBattery(const GameSessionRecord& record) {
    const std::int64_t duration = record.end - record.start;
    if (duration <= 0) return false;
    if (!record.onBatterySeconds) return record.chargeAtEnd < record.chargeAtStart && record.energyWh > 0;
    return *record.onBatterySeconds * 2 > duration;
}

UsualDraw usualDraw(const std::vector<GameSessionRecord>& records, std::string_view game) {
    std::vector<double> watts;
    for (const auto& record : records) {
        if (sameImageName(record.game, game) && mostlyOnBattery(record) && plausibleAverage(record))
            watts.push_back(record.averageW);
    }
    if (watts.empty()) return {};
    return UsualDraw{median(watts), watts.size()};
}

UsualDraw usualDraw(const Platform& platform, std::string_view game) {
    auto text = platform.files.readWhole(kGameSessionsPath);
    if (!text.ok()) return {};
    return usualDraw(parseSessions(text.value), game);
}

std::optional<double> remainingEnergyWh(const BatteryList& list) {
    double total = 0;
    bool any = false;
    for (const auto& reading : list.readings) {
        if (!readableEnergy(reading)) continue;
        total += reading->Current / 1000;
        any = true;
    }
    if (!any || !std::isfinite(total)) return std::nullopt;
    return total;
}

bool onBattery(const BatteryList& list) {
    bool read = false;
    for (const auto& reading : list.readings) {
        if (!reading) continue;
        if (reading->PowerOnline) return false;
        read = true;
    }
    return read;
}

std::optional<GameTimeLeft> gameTimeLeft(const UsualDraw& usual, std::optional<double> energyWh,
                                         std::optional<double> averagedHours) {
    GameTimeLeft left;
    if (usual.sessions >= kLeastUsualSessions && usual.watts > 0 && energyWh) {
        left.usualW = usual.watts;
        left.hours = *energyWh / usual.watts;
        if (usual.watts > kBusyDrawW) left.hours = std::min(left.hours, kLongestAverageHours);
    } else if (averagedHours) {
        left.hours = *averagedHours;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(left.hours) || left.hours < 0) return std::nullopt;
    return left;
}

std::optional<double> averagedHoursLeft(const BatteryWatch* watch, const BatteryList& list, std::int64_t now) {
    if (watch == nullptr) return std::nullopt;
    const AverageTime average = watch->average(list, now);
    if (average.kind != AverageTime::Kind::TimeLeft || !std::isfinite(average.hours)) return std::nullopt;
    return average.hours;
}

bool changedByAQuarter(double told, double now) { return std::abs(now - told) >= std::abs(told) / 4; }

Notice gameTimeLeftNotice(std::string_view game, const GameTimeLeft& left) {
    const std::string hours = formatHoursMinutes(left.hours);
    if (left.averaged()) return Notice{{NoticePart{"notice game time left averaged", "", {hours, std::string(game)}}}};
    return Notice{{NoticePart{"notice game time left", "", {hours, std::string(game), fixedDecimals(left.usualW, 0)}}}};
}

Notice gameChargeNotice(const GameTimeLeft& left) {
    const std::string hours = formatHoursMinutes(left.hours);
    if (left.averaged()) return Notice{{NoticePart{"game charge averaged", "", {hours}}}};
    return Notice{{NoticePart{"game charge usual", "", {fixedDecimals(left.usualW, 0), hours}}}};
}

}  // namespace quorvane
