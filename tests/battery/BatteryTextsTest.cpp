/*
 * Checks the exact texts that battery readings turn into: four joined strings and a caption key
 * for the main panel, and an array of labelled lines for the info list. Readings built by pack or
 * by hand go through panelTexts or infoLines together with a translation table. readPanelTexts
 * runs against a fake platform instead, which covers the step that fetches the readings and can
 * fail.
 */
#include <gtest/gtest.h>

#include "BatteryInfo/BatteryInfoTexts.hpp"
#include "Contents/BatteryMainContent/BatteryPanelTexts.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using Readings = std::vector<std::optional<BatteryReading>>;

// Each value differs from its key, so a key printed without translation fails the comparison.
const TranslationTable kTexts({
    {"charging", "Plugged In"},
    {"discharging", "On Battery"},
    {"state", "State"},
    {"percentageBat", "Charge Level"},
    {"time left", "Time Left"},
    {"life spam", "Health"},
    {"capacityNow", "Now"},
    {"capacityTotal", "Total"},
    {"capacityDesign", "Design"},
    {"capacityNowAmp", "NowAmp"},
    {"capacityTotalAmp", "TotalAmp"},
    {"capacityDesignAmp", "DesignAmp"},
    {"voltage", "Voltage"},
    {"charge", "Current"},
    {"time to full", "Time to Full"},
});

// 12 V; 30 of 40 Wh stored, 50 Wh design, 6 W: 5 h to empty, 1.667 h to full.
BatteryReading pack(BatteryState state, double current = 30000, double full = 40000) {
    // Only Discharging sets the last flag, so Full, Undefined and Empty packs are timed to full:
    // (40000 - 30000) / 6000 = 1.667 h.
    return BatteryReading{state, current, full, 50000, 6000, 12, 12, state == BatteryState::Discharging};
}

// Flagged critical, so named "Empty", while current flows out of it.
BatteryReading criticalDischarging() {
    // pack leaves the flag false for Empty, so it is set afterwards. The flag alone moves the
    // expected time from 1 h 40 min to 5 h 0 min.
    BatteryReading r = pack(BatteryState::Empty);
    r.Discharging = true;
    return r;
}

// The expected texts are listed as charge, time, health, state; the caption key is not compared
// here.
struct PanelCase {
    const char* name;
    Readings readings;
    PanelTexts expected;
};

TEST(PanelTexts, FollowTheStateAndJoinBatteries) {
    // Batteries are joined without a separator: 20000 of 40000 is 50 %, and 20000 / 6000 gives 3 h
    // 20 min. A zero rate or a zero full charge must give N/A, not an infinite or NaN figure,
    // while an empty list gives empty strings.
    const PanelCase cases[] = {
        {"discharging", {pack(BatteryState::Discharging)}, {"75.00 %", "5 h 0 min", "80.00 %", "On Battery"}},
        {"charging", {pack(BatteryState::Charging)}, {"75.00 %", "1 h 40 min", "80.00 %", "Plugged In"}},
        {"full counts as charging", {pack(BatteryState::Full)}, {"75.00 %", "1 h 40 min", "80.00 %", "Plugged In"}},
        {"undefined counts as charging",
         {pack(BatteryState::Undefined)},
         {"75.00 %", "1 h 40 min", "80.00 %", "Plugged In"}},
        {"critical and discharging", {criticalDischarging()}, {"75.00 %", "5 h 0 min", "80.00 %", "On Battery"}},
        {"critical, not discharging", {pack(BatteryState::Empty)}, {"75.00 %", "1 h 40 min", "80.00 %", "Plugged In"}},
        {"two batteries",
         {pack(BatteryState::Discharging, 20000), pack(BatteryState::Discharging, 30000)},
         {"50.00 %75.00 %", "3 h 20 min5 h 0 min", "80.00 %80.00 %", "On BatteryOn Battery"}},
        {"no current",
         {BatteryReading{BatteryState::Discharging, 30000, 40000, 50000, 0, 12, 12}},
         {"75.00 %", "N/A", "80.00 %", "On Battery"}},
        {"zero full charge",
         {BatteryReading{BatteryState::Charging, 0, 0, 0, 0, 0, 0}},
         {"N/A", "N/A", "N/A", "Plugged In"}},
        {"no battery", {}, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        const PanelTexts texts = panelTexts(c.readings, kTexts);
        EXPECT_EQ(texts.charge, c.expected.charge) << c.name;
        EXPECT_EQ(texts.time, c.expected.time) << c.name;
        EXPECT_EQ(texts.health, c.expected.health) << c.name;
        EXPECT_EQ(texts.state, c.expected.state) << c.name;
    }
}

TEST(PanelTexts, TheTimeCaptionSaysTimeToFullOnlyWhenEveryBatteryShownIsTimedToFull) {
    // One discharging battery is enough for "time left". A list with no reading also gets it, so
    // "every battery" must not hold just because there are none.
    const std::pair<Readings, const char*> cases[] = {
        {{pack(BatteryState::Charging)}, "time to full"},
        {{pack(BatteryState::Full)}, "time to full"},
        {{pack(BatteryState::Discharging)}, "time left"},
        {{criticalDischarging()}, "time left"},
        {{pack(BatteryState::Charging), pack(BatteryState::Discharging)}, "time left"},
        {{}, "time left"},
        {{std::nullopt}, "time left"},
    };
    for (const auto& [readings, key] : cases) EXPECT_EQ(panelTexts(readings, kTexts).timeCaptionKey, key) << key;
}

TEST(PanelTexts, AFailedReadPrintsItsLineAndGivesNothing) {
    testing::FakePlatform fp;
    // The reading itself is good, so this shows that an error on the list alone discards it.
    fp.battery.set(BatteryList{{pack(BatteryState::Charging)}, "[{Voltage:EIO DesignVoltage:EIO}]"});
    EXPECT_FALSE(readPanelTexts(fp.ports(), kTexts).has_value());
    EXPECT_EQ(fp.console.outText(), "Erro ao obter informações da bateria: [{Voltage:EIO DesignVoltage:EIO}]\n");

    fp.battery.set(BatteryList{{pack(BatteryState::Charging)}, std::nullopt});
    const auto texts = readPanelTexts(fp.ports(), kTexts);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->charge, "75.00 %");
}

TEST(PanelTexts, HeadingMovesOnlyForExactlyBatteryInfo) {
    // The match is exact: a change of case or a trailing space keeps 650.
    const std::pair<const char*, int> cases[] = {
        {"Battery Info", 700}, {"battery info", 650}, {"Battery Info ", 650}, {"", 650}, {"Info Bateria", 650},
    };
    for (const auto& [text, x] : cases) EXPECT_EQ(headingX(text), x) << '"' << text << '"';
}

TEST(InfoLines, StartAsKeysWithoutFigures) {
    const InfoLines lines = initialInfoLines(kTexts);
    EXPECT_EQ(lines[0], "State: N/A");
    EXPECT_EQ(lines[1], "Charge Level: N/A");
    EXPECT_EQ(lines[11], "Current: N/A");
}

TEST(InfoLines, ShowEveryFigureWithItsUnit) {
    // The amp figures are the energy figures divided by 12 V: 30000 / 12 = 2500 mA/h, and the 6000
    // mW rate gives 500 mA. Percentages have no space before the sign here, unlike on the panel.
    const InfoLines lines = infoLines({pack(BatteryState::Discharging)}, kTexts);
    const InfoLines expected = {
        "Estado: On Battery",       "Charge Level: 75.00%",      "Time Left: 5 h 0 min",   "Health: 80.00%",
        "Now: 30000.00 (mWh)",      "Total: 40000.00 (mWh)",     "Design: 50000.00 (mWh)", "NowAmp: 2500.00 (mA/h)",
        "TotalAmp: 3333.33 (mA/h)", "DesignAmp: 4166.67 (mA/h)", "Voltage: 12.00 V",       "Current (mA): 500.00 (mA)",
    };
    for (std::size_t i = 0; i < kInfoLineCount; ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// The same words as the main panel's caption for the same battery.
TEST(InfoLines, TheTimeLineIsNamedAfterWhatItMeasures) {
    const std::pair<BatteryState, const char*> cases[] = {
        {BatteryState::Discharging, "Time Left: 5 h 0 min"},
        {BatteryState::Charging, "Time to Full: 1 h 40 min"},
        {BatteryState::Full, "Time to Full: 1 h 40 min"},
    };
    for (const auto& [state, expected] : cases) EXPECT_EQ(infoLines({pack(state)}, kTexts)[2], expected) << expected;
    // Each battery brings its own label, so a mixed pair shows both, where the panel has one
    // caption for the pair.
    EXPECT_EQ(infoLines({pack(BatteryState::Discharging), pack(BatteryState::Charging)}, kTexts)[2],
              "Time Left: 5 h 0 minTime to Full: 1 h 40 min");
}

TEST(InfoLines, JoinBatteriesAndKeepKeyTextsUnchanged) {
    // The percent signs in this label must come out as they are, which fails if a translated text
    // is ever used as a format string. Keys left out of the table give empty labels, hence the
    // lines that start with a colon or " (mA)". The nullopt between the two batteries adds
    // nothing.
    const TranslationTable percentKeys({{"percentageBat", "100% = %d"}, {"charging", "Carregando"}});
    const InfoLines lines = infoLines({pack(BatteryState::Charging), std::nullopt, pack(BatteryState::Charging, 20000)},
                                      percentKeys);
    EXPECT_EQ(lines[0], "Estado: CarregandoEstado: Carregando");
    EXPECT_EQ(lines[1], "100% = %d: 75.00%100% = %d: 50.00%");
    EXPECT_EQ(lines[2], ": 1 h 40 min: 3 h 20 min");
    EXPECT_EQ(lines[11], " (mA): 500.00 (mA) (mA): 500.00 (mA)");
}

TEST(InfoLines, NonFiniteFiguresShowNotAvailable) {
    // Figures that need a division become 0 / 0 and show N/A; a stored zero is still a number and
    // prints as 0.00.
    const InfoLines lines = infoLines({BatteryReading{BatteryState::Charging, 0, 0, 0, 0, 0, 0}}, kTexts);
    EXPECT_EQ(lines[1], "Charge Level: N/A");
    EXPECT_EQ(lines[2], "Time to Full: N/A");
    EXPECT_EQ(lines[4], "Now: 0.00 (mWh)");
    EXPECT_EQ(lines[7], "NowAmp: N/A");
    EXPECT_EQ(lines[11], "Current (mA): N/A");
    EXPECT_EQ(infoLines({}, kTexts), InfoLines{});

    // A battery that reports no rate has no time and no current, whatever ChargeRate holds.
    BatteryReading noRate = pack(BatteryState::Discharging);
    // ChargeRate still holds 6000, which would give 5 h and 500 mA if the flag were ignored. The
    // charge level does not depend on the rate and stays.
    noRate.RateReported = false;
    const InfoLines unreported = infoLines({noRate}, kTexts);
    EXPECT_EQ(unreported[1], "Charge Level: 75.00%");
    EXPECT_EQ(unreported[2], "Time Left: N/A");
    EXPECT_EQ(unreported[11], "Current (mA): N/A");
}

}  // namespace
}  // namespace quorvane
