#include "BatteryInfo/BatteryDetailLines.hpp"

#include <cmath>

#include "Battery/BatteryFigures.hpp"

namespace quorvane {

const std::array<const char*, kDetailLineCount> kDetailLineKeys = {
    "power", "cycle count", "make and model", "chemistry", "charge limit",
};

namespace {

constexpr const char* kNotReported = "N/A";

// Device strings come padded with blanks or with a line end; control characters would
// break the one-line layout.
std::string cleaned(std::string_view text) {
    std::string out;
    for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c);
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string formatPower(const BatteryReading& reading, const TranslationTable& resourceLanguage,
                        bool drainingOnCharger) {
    const double watts = powerWatts(reading);
    if (!std::isfinite(watts) || watts < 0) return kNotReported;
    std::string text = formatFixed2(watts, " W");
    // No current flows (a full battery, one held at its charge limit): no direction.
    if (watts == 0) return text;
    switch (powerFlow(reading)) {
        case PowerFlow::Charging: return text + ", " + resourceLanguage.text("power charging");
        case PowerFlow::Discharging:
            return text + ", " +
                   resourceLanguage.text(drainingOnCharger && reading.PowerOnline ? "power draining"
                                                                                  : "power discharging");
        case PowerFlow::Unknown: break;
    }
    return text;
}

std::string formatCycleCount(std::optional<std::int64_t> cycles) {
    if (!cycles || *cycles <= 0) return kNotReported;
    return std::to_string(*cycles);
}

std::string formatMakeAndModel(std::string_view manufacturer, std::string_view model) {
    const std::string make = cleaned(manufacturer);
    const std::string name = cleaned(model);
    if (make.empty() && name.empty()) return kNotReported;
    if (make.empty() || name.empty()) return make + name;
    return make + " " + name;
}

std::string formatChemistry(std::string_view chemistry) {
    std::string text = cleaned(chemistry);
    return text.empty() ? kNotReported : text;
}

std::string formatChargeLimit(std::optional<int> percent) {
    if (!percent || *percent < 1 || *percent > 100) return kNotReported;
    return std::to_string(*percent) + "%";
}

DetailLines initialDetailLines(const TranslationTable& resourceLanguage) {
    DetailLines lines;
    for (std::size_t i = 0; i < kDetailLineCount; ++i) lines[i] = resourceLanguage.text(kDetailLineKeys[i]) + ": N/A";
    return lines;
}

DetailLines detailLines(const std::vector<std::optional<BatteryReading>>& readings,
                        const TranslationTable& resourceLanguage, bool drainingOnCharger) {
    DetailLines lines;
    for (const auto& entry : readings) {
        if (!entry) continue;
        const BatteryDetail& d = entry->Detail;
        const std::array<std::string, kDetailLineCount> values = {
            formatPower(*entry, resourceLanguage, drainingOnCharger),
            formatCycleCount(d.CycleCount),
            formatMakeAndModel(d.Manufacturer, d.Model),
            formatChemistry(d.Chemistry),
            formatChargeLimit(d.ChargeLimitPercent),
        };
        for (std::size_t i = 0; i < kDetailLineCount; ++i)
            lines[i] += resourceLanguage.text(kDetailLineKeys[i]) + ": " + values[i];
    }
    return lines;
}

}  // namespace quorvane
