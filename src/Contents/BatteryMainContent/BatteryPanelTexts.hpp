#pragma once
// The four values of the main screen's battery panel, computed from one read.
#include <optional>
#include <string>
#include <vector>

#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {

struct PanelTexts {
    std::string charge;
    std::string time;
    std::string health;
    std::string state;
    // The key of the time's caption: "time to full" when every battery shown is timed to
    // full, else "time left".
    std::string timeCaptionKey = "time left";

    bool operator==(const PanelTexts&) const = default;
};

// Each battery's pieces in list order, joined with no separator; null entries add nothing.
PanelTexts panelTexts(const std::vector<std::optional<BatteryReading>>& readings,
                      const TranslationTable& resourceLanguage);

// The texts of one read of the batteries; a failed read prints its line and gives none.
std::optional<PanelTexts> panelTextsOf(const Platform& platform, const BatteryList& list,
                                       const TranslationTable& resourceLanguage);
// True when any battery charges.
bool anyCharging(const BatteryList& list);

// One read of the batteries and its texts.
std::optional<PanelTexts> readPanelTexts(const Platform& platform, const TranslationTable& resourceLanguage);

// x of the heading: 700 for exactly "Battery Info", else 650.
int headingX(const std::string& batteryInfoText);

}  // namespace quorvane
