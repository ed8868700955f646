// What Optimize saved: the batteries' mean power before the run against after it.
#include <gtest/gtest.h>

#include <cmath>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryHistory/PowerWindow.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using Figures = std::optional<std::array<std::string, 3>>;

// The rate is positive here although the battery is losing charge; the state and the Discharging
// flag carry the direction. Rates are in milliwatts, while the averages come back in watts.
BatteryReading discharging(double milliwatts) {
    BatteryReading reading;
    reading.State = BatteryState::Discharging;
    reading.Discharging = true;
    reading.ChargeRate = milliwatts;
    reading.Current = 30000;
    reading.Full = 50000;
    reading.Design = 55000;
    return reading;
}

// An empty optional among the readings stands for a battery that could not be opened. The list's
// own error stays unset, so a failed read has to be built by hand.
BatteryList listOf(std::vector<std::optional<BatteryReading>> readings) { return {std::move(readings), std::nullopt}; }

TEST(PowerSaving, ABatteryWhosePowerFallsAfterTheRunGivesTheSavedWatts) {
    // The readings the main panel's loop hands the history once a second.
    testing::FakePlatform fp;
    BatteryHistory history(fp.files, fp.console, "");
    testing::FakeBatteryReader battery;
    const std::int64_t confirmedAt = 1000, ranUntil = 1004;
    // The readings run from 910 to 1144, past both ends of the two windows asked for below, 940 to
    // 1000 and 1014 to 1134, so neither window lacks a sample at its edge.
    for (std::int64_t second = confirmedAt - 90; second <= ranUntil + 140; ++second) {
        // The three conditions below do not overlap, and this value is left only for seconds 940
        // to 1000. The 90000 and 40000 are far from the expected means, so a single sample leaking
        // in from outside a window would break the 1e-9 tolerance.
        double milliwatts = 24100;
        if (second > confirmedAt && second < ranUntil + 10) milliwatts = 40000;  // the run itself, not counted
        if (second >= ranUntil + 10) milliwatts = 19800;                         // the test changes the battery's power
        if (second < confirmedAt - 60) milliwatts = 90000;                       // before the minute that counts
        battery.set(listOf({discharging(milliwatts)}));
        history.observe(battery.ListBatteries(), second);
    }
    const auto& power = history.recentPower();
    const auto before = power.averageWatts(confirmedAt - 60, confirmedAt);
    const auto after = power.averageWatts(ranUntil + 10, ranUntil + 130);
    // Both averages are dereferenced next, so the test has to stop here if either window measured
    // nothing.
    ASSERT_TRUE(before && after);
    EXPECT_NEAR(*before, 24.1, 1e-9);
    EXPECT_NEAR(*after, 19.8, 1e-9);
    // The last literal is split because a hex escape takes in every hex digit after it, and the 4
    // would otherwise become part of it.
    EXPECT_EQ(powerSavingFigures(before, after), (Figures{{"24.1", "19.8",
                                                           "\xE2\x88\x92"
                                                           "4.3"}}));
}

struct ListCase {
    const char* label;
    BatteryList list;
    std::optional<double> watts;
};

class Discharge : public ::testing::TestWithParam<ListCase> {};

TEST_P(Discharge, IsMeasuredOnlyWhileEveryBatteryDischargesWithARate) {
    EXPECT_EQ(dischargeWatts(GetParam().list), GetParam().watts) << GetParam().label;
}

// The rate stays at a positive 15000, so only the state and the flag can tell that this is no
// discharge.
BatteryReading charging() {
    BatteryReading reading = discharging(15000);
    reading.State = BatteryState::Charging;
    reading.Discharging = false;
    return reading;
}

// This battery does discharge, but its zero means that the rate is not known, not that it draws 0
// W.
BatteryReading withoutRate() {
    BatteryReading reading = discharging(0);
    reading.RateReported = false;
    return reading;
}

// One battery that cannot be measured voids the sum: 9000 next to a charging battery gives
// nothing, not 9.0. The failed read holds a good reading of 9000 as well, and its error alone is
// enough to discard it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Discharge,
    ::testing::Values(ListCase{"one battery", listOf({discharging(12500)}), 12.5},
                      ListCase{"two batteries add up", listOf({discharging(12500), discharging(2500)}), 15.0},
                      ListCase{"no battery", listOf({}), std::nullopt},
                      ListCase{"charging", listOf({charging()}), std::nullopt},
                      ListCase{"one of two charging", listOf({discharging(9000), charging()}), std::nullopt},
                      ListCase{"no rate reported", listOf({withoutRate()}), std::nullopt},
                      ListCase{"a battery that could not be opened", listOf({std::nullopt}), std::nullopt},
                      ListCase{"a failed read", BatteryList{{discharging(9000)}, "read failed"}, std::nullopt}));

TEST(PowerSaving, AWindowWithAnUnmeasuredSecondOrNoSampleMeasuresNothing) {
    PowerWindow power;
    // Only second 50 is on the charger. The window 0 to 49 stops just short of it and measures 10
    // W; 40 to 60 contains it and gives nothing instead of the mean of the other twenty seconds.
    for (std::int64_t second = 0; second < 100; ++second)
        power.observe(second == 50 ? listOf({charging()}) : listOf({discharging(10000)}), second);
    EXPECT_EQ(power.averageWatts(0, 49), 10.0);
    EXPECT_EQ(power.averageWatts(40, 60), std::nullopt) << "the charger was plugged in meanwhile";
    EXPECT_EQ(power.averageWatts(200, 300), std::nullopt);
}

TEST(PowerSaving, KeepsOnlyTheLastMinutes) {
    PowerWindow power;
    for (std::int64_t second = 0; second <= 1000; ++second) power.observe(listOf({discharging(10000)}), second);
    // The two windows meet at 1000 - kKeptSeconds: what is older has been dropped, and from that
    // second on the mean is still there.
    EXPECT_EQ(power.averageWatts(0, 1000 - PowerWindow::kKeptSeconds - 1), std::nullopt);
    EXPECT_EQ(power.averageWatts(1000 - PowerWindow::kKeptSeconds, 1000), 10.0);
}

TEST(PowerSaving, FiguresNeedBothAveragesAndSignTheChange) {
    // The change is taken between the rounded figures, so that the three shown agree: 24.1 and
    // 19.8 give 4.3, although 24.14 - 19.76 = 4.38 would round to 4.4. A change that rounds to
    // nothing carries no sign, and a NaN counts as a missing average.
    const std::pair<std::pair<std::optional<double>, std::optional<double>>, Figures> cases[] = {
        {{24.14, 19.76},
         Figures{{"24.1", "19.8",
                  "\xE2\x88\x92"
                  "4.3"}}},
        {{10.0, 10.24}, Figures{{"10.0", "10.2", "+0.2"}}},
        {{10.0, 10.04}, Figures{{"10.0", "10.0", "0.0"}}},
        {{std::nullopt, 10.0}, std::nullopt},
        {{10.0, std::nullopt}, std::nullopt},
        {{std::nan(""), 10.0}, std::nullopt},
    };
    for (const auto& [averages, figures] : cases)
        EXPECT_EQ(powerSavingFigures(averages.first, averages.second), figures)
            << averages.first.value_or(-1) << " / " << averages.second.value_or(-1);
}

}  // namespace
}  // namespace quorvane
