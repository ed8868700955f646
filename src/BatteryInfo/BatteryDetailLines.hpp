#pragma once
// The five lines below the twelve on the advanced battery page: power draw, cycle count,
// manufacturer and model, chemistry and charge limit, each "N/A" when the battery does
// not report it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/BatteryReader.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {

inline constexpr std::size_t kDetailLineCount = 5;
using DetailLines = std::array<std::string, kDetailLineCount>;

// The key of each line, in line order.
extern const std::array<const char*, kDetailLineCount> kDetailLineKeys;

// "12.00 W, " + key "power discharging" (or "power charging"); no direction when the
// state gives none, nor for 0 W; "N/A" for a rate that is not finite.
// With `drainingOnCharger`, a discharging battery says "draining" (key "power draining").
std::string formatPower(const BatteryReading& reading, const TranslationTable& resourceLanguage,
                        bool drainingOnCharger = false);
// "321"; "N/A" when absent or not positive.
std::string formatCycleCount(std::optional<std::int64_t> cycles);
// Manufacturer and model with a blank between, either alone when the other is missing.
std::string formatMakeAndModel(std::string_view manufacturer, std::string_view model);
std::string formatChemistry(std::string_view chemistry);
// "80%"; "N/A" when absent or outside 1 to 100.
std::string formatChargeLimit(std::optional<int> percent);

// Every line as its key followed by ": N/A".
DetailLines initialDetailLines(const TranslationTable& resourceLanguage);
// Each battery's pieces (key, ": ", value) in list order, joined with no separator.
DetailLines detailLines(const std::vector<std::optional<BatteryReading>>& readings,
                        const TranslationTable& resourceLanguage, bool drainingOnCharger = false);

}  // namespace quorvane
