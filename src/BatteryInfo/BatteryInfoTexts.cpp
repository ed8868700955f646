/*
 * Turns one read of the batteries into the finished strings of the page. readPageLines fetches the
 * list and derives the info lines, the detail lines and, given a watch, the average from that same
 * list, so they describe the same moment. The info lines are composed battery by battery and
 * appended to each other. The initial functions supply the texts shown until a read succeeds.
 */
#include "BatteryInfo/BatteryInfoTexts.hpp"

#include "Battery/BatteryFigures.hpp"
#include "LaptopVerifier/LaptopVerifier.hpp"

namespace quorvane {

// The position is the line number that batteryPieces uses through key(), so a reordering here has
// to be repeated there. Entries 0 and 2 serve the initial lines alone, because those two lines
// choose their captions by the battery's flow.
const std::array<const char*, kInfoLineCount> kInfoLineKeys = {
    "state",          "percentageBat",  "time left",        "life spam",         "capacityNow", "capacityTotal",
    "capacityDesign", "capacityNowAmp", "capacityTotalAmp", "capacityDesignAmp", "voltage",     "charge",
};

InfoLines initialInfoLines(const TranslationTable& resourceLanguage) {
    InfoLines lines;
    for (std::size_t i = 0; i < kInfoLineCount; ++i) lines[i] = resourceLanguage.text(kInfoLineKeys[i]) + ": N/A";
    return lines;
}

namespace {

// One battery's twelve pieces; key texts are copied as they stand, percent signs included.
InfoLines batteryPieces(const BatteryReading& r, const TranslationTable& t) {
    const bool discharging = isDischarging(r);
    const double timeLeft = batteryTimeLeft(r);
    const double timeToFull = batteryTimeToFull(r);
    const auto key = [&t](std::size_t line) { return t.text(kInfoLineKeys[line]); };
    // The order of these pieces is the line order: infoLines adds piece i to line i.
    return {
        "Estado: " + t.text(discharging ? "discharging" : "charging"),
        key(1) + ": " + formatFixed2(chargePercentage(r), "%"),
        // Named as the main panel names the same figure.
        t.text(discharging ? "time left" : "time to full") + ": " +
            formatHoursMinutes(discharging ? timeLeft : timeToFull),
        key(3) + ": " + formatFixed2(health(r), "%"),
        key(4) + ": " + formatFixed2(presentEnergy(r), " (mWh)"),
        key(5) + ": " + formatFixed2(fullChargeEnergy(r), " (mWh)"),
        key(6) + ": " + formatFixed2(designEnergy(r), " (mWh)"),
        key(7) + ": " + formatFixed2(presentCapacity(r), " (mA/h)"),
        key(8) + ": " + formatFixed2(fullChargeCapacity(r), " (mA/h)"),
        key(9) + ": " + formatFixed2(designCapacity(r), " (mA/h)"),
        key(10) + ": " + formatFixed2(r.Voltage, " V"),
        key(11) + " (mA): " + formatFixed2(chargeCurrent(r), " (mA)"),
    };
}

// Whether the first battery read discharges, as its time line says; true without one.
bool firstDischarging(const std::vector<std::optional<BatteryReading>>& readings) {
    // Null entries are passed over: for a null, a charging and a discharging battery the answer is
    // false, from the second.
    for (const auto& reading : readings)
        if (reading) return isDischarging(*reading);
    return true;
}

}  // namespace

// If no entry holds a reading, the lines come back as empty strings, not as N/A.
InfoLines infoLines(const std::vector<std::optional<BatteryReading>>& readings,
                    const TranslationTable& resourceLanguage) {
    InfoLines lines;
    for (const auto& entry : readings) {
        if (!entry) continue;
        const InfoLines pieces = batteryPieces(*entry, resourceLanguage);
        for (std::size_t i = 0; i < kInfoLineCount; ++i) lines[i] += pieces[i];
    }
    return lines;
}

std::string averageLine(const AverageTime& average, const TranslationTable& t, bool discharging) {
    // `discharging` counts just while the kind is Unknown. A known TimeToFull takes the charging
    // caption even if `discharging` is true.
    const bool toFull = average.kind == AverageTime::Kind::Unknown ? !discharging
                                                                   : average.kind == AverageTime::Kind::TimeToFull;
    const std::string caption = t.text(toFull ? "average time to full" : "average time left") + ": ";
    if (average.kind == AverageTime::Kind::Unknown) return caption + "\xE2\x80\x94 (" + t.text(average.reasonKey) + ")";
    return caption + formatHoursMinutes(average.hours);
}

std::string initialAverageLine(const TranslationTable& t) { return t.text("average time left") + ": N/A"; }

std::optional<PageLines> readPageLines(const Platform& platform, const TranslationTable& resourceLanguage,
                                       Error* failure, const BatteryWatch* watch) {
    const BatteryList list = platform.battery.ListBatteriesWithDetail();
    // `failure` is written on this path alone, so a caller that tests it afterwards must pass in
    // an empty one.
    if (list.error) {
        printBatteryReadError(platform, *list.error);
        if (failure != nullptr) *failure = list.error;
        return std::nullopt;
    }
    const bool draining = watch != nullptr && watch->drainingOnCharger();
    // The average starts as the N/A line and keeps that text when there is no watch.
    PageLines lines{infoLines(list.readings, resourceLanguage), detailLines(list.readings, resourceLanguage, draining),
                    initialAverageLine(resourceLanguage)};
    if (watch != nullptr)
        lines.average = averageLine(watch->average(list, platform.clock.secondsSinceEpoch()), resourceLanguage,
                                    firstDischarging(list.readings));
    return lines;
}

}  // namespace quorvane
