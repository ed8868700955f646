#include "Contents/BatteryMainContent/BatteryPanelTexts.hpp"

#include <algorithm>

#include "Battery/BatteryFigures.hpp"
#include "LaptopVerifier/LaptopVerifier.hpp"

namespace quorvane {

PanelTexts panelTexts(const std::vector<std::optional<BatteryReading>>& readings,
                      const TranslationTable& resourceLanguage) {
    PanelTexts texts;
    bool anyShown = false, anyDischarging = false;
    for (const auto& entry : readings) {
        if (!entry) continue;
        const BatteryReading& r = *entry;
        const bool discharging = isDischarging(r);
        const double timeLeft = batteryTimeLeft(r);
        const double timeToFull = batteryTimeToFull(r);
        texts.charge += formatFixed2(chargePercentage(r), " %");
        texts.time += formatHoursMinutes(discharging ? timeLeft : timeToFull);
        texts.state += resourceLanguage.text(discharging ? "discharging" : "charging");
        texts.health += formatFixed2(health(r), " %");
        anyShown = true;
        anyDischarging = anyDischarging || discharging;
    }
    if (anyShown && !anyDischarging) texts.timeCaptionKey = "time to full";
    return texts;
}

std::optional<PanelTexts> readPanelTexts(const Platform& platform, const TranslationTable& resourceLanguage) {
    return panelTextsOf(platform, platform.battery.ListBatteries(), resourceLanguage);
}

std::optional<PanelTexts> panelTextsOf(const Platform& platform, const BatteryList& list,
                                       const TranslationTable& resourceLanguage) {
    if (list.error) {
        printBatteryReadError(platform, *list.error);
        return std::nullopt;
    }
    return panelTexts(list.readings, resourceLanguage);
}

int headingX(const std::string& batteryInfoText) { return batteryInfoText == "Battery Info" ? 700 : 650; }

bool anyCharging(const BatteryList& list) {
    return std::any_of(list.readings.begin(), list.readings.end(),
                       [](const auto& reading) { return reading && reading->State == BatteryState::Charging; });
}

}  // namespace quorvane
