#pragma once
// The twelve lines of the advanced battery page, computed from one read.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "BatteryInfo/BatteryDetailLines.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {

inline constexpr std::size_t kInfoLineCount = 12;
using InfoLines = std::array<std::string, kInfoLineCount>;

// The key of each line, in line order.
extern const std::array<const char*, kInfoLineCount> kInfoLineKeys;

// Every line as its key followed by ": N/A".
InfoLines initialInfoLines(const TranslationTable& resourceLanguage);

// Each battery's pieces in list order, joined with no separator; null entries add nothing.
InfoLines infoLines(const std::vector<std::optional<BatteryReading>>& readings,
                    const TranslationTable& resourceLanguage);

// "Average time left (last 5 min): 1 h 30 min", "time to full" while charging, and a
// dash with its reason while there is no figure; its caption then follows the state the
// time line above names (`discharging`: the first battery's flow).
std::string averageLine(const AverageTime& average, const TranslationTable& resourceLanguage, bool discharging = true);
// The average line before the first read.
std::string initialAverageLine(const TranslationTable& resourceLanguage);

struct PageLines {
    InfoLines info;
    DetailLines detail;
    std::string average;
};

// One read of the batteries; a failed read prints its line, gives no lines and, when
// `failure` is given, leaves the read's error there. `watch`, when given, adds the
// average and whether the batteries drain on the charger.
std::optional<PageLines> readPageLines(const Platform& platform, const TranslationTable& resourceLanguage,
                                       Error* failure = nullptr, const BatteryWatch* watch = nullptr);

}  // namespace quorvane
