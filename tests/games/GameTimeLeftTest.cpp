/*
 * Checks how long a game can still run on the present charge. Recorded sessions give the game's
 * usual draw, the battery readings give the remaining energy, and the estimate divides one by the
 * other or falls back on an averaged time left. The table of cases runs that whole path from file
 * text to hours. The tests after it cover a record that cannot be read, when the machine counts as
 * on battery, when a changed estimate is told again, and the notices built from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "GameSessions/GameTimeLeft.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

// Energies are in mWh, so 25000 is 25 Wh in the estimate. PowerOnline is left at its default,
// which the onBattery test relies on for its reading without a charger.
BatteryReading discharging(double currentMWh, double fullMWh = 50000, double designMWh = 50000) {
    BatteryReading reading;
    reading.State = BatteryState::Discharging;
    reading.Discharging = true;
    reading.Current = currentMWh;
    reading.Full = fullMWh;
    reading.Design = designMWh;
    reading.Voltage = 12;
    reading.ChargeRate = 12500;
    return reading;
}

// Current and Full are shares of 100 here, not mWh. The flag is what keeps 50 from being taken for
// 0.05 Wh.
BatteryReading relative(double current) {
    BatteryReading reading = discharging(current, 100, 100);
    reading.RelativeCapacity = true;
    return reading;
}

// One line of logs/gameSessions.tsv: an hour's session, `battery` of its seconds on battery.
std::string line(const std::string& game, double watts, std::int64_t battery = 3600) {
    // The same number serves as energy and as average, since over one hour the Wh drawn equal the
    // mean W. The start and end stay an hour apart whatever `battery` is, so it alone decides the
    // share of the session on battery.
    return "1000\t4600\t" + game + "\t80.00\t50.00\t" + std::to_string(watts) + "\t" + std::to_string(watts) + "\t" +
           std::to_string(battery) + "\n";
}

struct EstimateCase {
    const char* name;
    std::string sessions;  // the file's content after its header
    std::vector<std::optional<BatteryReading>> batteries;
    std::optional<double> averagedHours;
    std::optional<double> hours;  // none: no estimate
    double usualW;                // 0: the averaged time left stood in
};

class GameEstimate : public ::testing::TestWithParam<EstimateCase> {};

// Follows the whole path: the file's text to the usual draw, the readings to Wh, then both with
// the averaged hours to the estimate.
TEST_P(GameEstimate, FromTheGamesOwnSessionsOnBattery) {
    const EstimateCase& c = GetParam();
    FakePlatform fp;
    fp.files.files[kGameSessionsPath] = std::string(kGameSessionsHeader) + c.sessions;
    const BatteryList list{c.batteries, {}};
    const auto left = gameTimeLeft(usualDraw(fp.ports(), "game.exe"), remainingEnergyWh(list), c.averagedHours);
    // Both sides must agree on whether there is an estimate before either is dereferenced. After
    // this, an empty `left` means that none was expected and the case is done.
    ASSERT_EQ(left.has_value(), c.hours.has_value());
    if (!left) return;
    EXPECT_TRUE(std::isfinite(left->hours));
    EXPECT_NEAR(left->hours, *c.hours, 1e-9);
    EXPECT_NEAR(left->usualW, c.usualW, 1e-9);
    // A usual draw of 0 is the mark of an averaged estimate, so averaged() has to agree with it in
    // each case.
    EXPECT_EQ(left->averaged(), c.usualW == 0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// In the first case 20 W and 30 W give 25 W, and 25 Wh last 1 h. A session counts when more than
// half of it ran on battery: 1801 of 3600 seconds do, 1800 do not. At least two such sessions are
// needed, else the averaged hours stand in if there are any. At 6 W, 200 Wh would last 33.3 h and
// are held to 24, while 100 Wh at 2 W keep their 50 h. Among the absurd lines just the two of 20 W
// remain, so 25 Wh last 1.25 h.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameEstimate,
    ::testing::Values(
        EstimateCase{"TwoSessionsAtTheirMedian",
                     line("game.exe", 20) + line("game.exe", 30),
                     {discharging(25000)},
                     std::nullopt,
                     1.0,
                     25},
        EstimateCase{
            "SessionsMostlyOnTheChargerDoNotCount",
            line("game.exe", 20) + line("game.exe", 5, 1800) + line("game.exe", 30, 1801) + line("game.exe", 2, 0),
            {discharging(25000)},
            std::nullopt,
            1.0,
            25},
        EstimateCase{"AnOddCountTakesTheMiddleOne",
                     line("game.exe", 40) + line("game.exe", 10) + line("game.exe", 25),
                     {discharging(25000)},
                     std::nullopt,
                     1.0,
                     25},
        EstimateCase{"OtherGamesDoNotCount",
                     line("game.exe", 25) + line("other.exe", 100) + line("game.exe", 25),
                     {discharging(50000)},
                     std::nullopt,
                     2.0,
                     25},
        EstimateCase{
            "OneSessionLetsTheAveragedTimeLeftStandIn", line("game.exe", 25), {discharging(25000)}, 1.5, 1.5, 0},
        EstimateCase{"OneSessionAndNoAverageYetIsNoEstimate",
                     line("game.exe", 25),
                     {discharging(25000)},
                     std::nullopt,
                     std::nullopt,
                     0},
        EstimateCase{"NoSessionAtAll", "", {discharging(25000)}, 0.75, 0.75, 0},
        EstimateCase{"TwoBatteriesAreSummed",
                     line("game.exe", 25) + line("game.exe", 25),
                     {discharging(15000), discharging(10000)},
                     std::nullopt,
                     1.0,
                     25},
        EstimateCase{"AnUnreadableSecondBatteryIsLeftOut",
                     line("game.exe", 25) + line("game.exe", 25),
                     {discharging(25000), std::nullopt, discharging(kNaN)},
                     std::nullopt,
                     1.0,
                     25},
        // What it holds now counts, not what it held new.
        EstimateCase{"AWornBatteryLastsByItsPresentEnergy",
                     line("game.exe", 25) + line("game.exe", 25),
                     {discharging(12500, 30000, 60000)},
                     std::nullopt,
                     0.5,
                     25},
        EstimateCase{"RelativeUnitsGiveNoEnergySoTheAverageStandsIn",
                     line("game.exe", 25) + line("game.exe", 25),
                     {relative(50)},
                     2.0,
                     2.0,
                     0},
        EstimateCase{"NeverAboveADayWhileTheGameDrawsMoreThanFiveWatts",
                     line("game.exe", 6) + line("game.exe", 6),
                     {discharging(100000), discharging(100000)},
                     std::nullopt,
                     24.0,
                     6},
        EstimateCase{"ALightGameMayLastLonger",
                     line("game.exe", 2) + line("game.exe", 2),
                     {discharging(100000)},
                     std::nullopt,
                     50.0,
                     2},
        EstimateCase{"AbsurdLinesAreLeftOut",
                     line("game.exe", 20) + line("game.exe", 5000) + line("game.exe", -30) + line("game.exe", 0) +
                         "4600\t1000\tgame.exe\t80.00\t50.00\t30.00\t30.00\t3600\n" +
                         "1000\t4600\tgame.exe\t80.00\t50.00\tnan\tnan\t3600\n" +
                         "1000\t4600\tgame.exe\t80.00\t50.00\t30.00\t1e999\t3600\n" + "garbage\n\n\t\t\n" +
                         line("game.exe", 20),
                     {discharging(25000)},
                     std::nullopt,
                     1.25,
                     20},
        // Older lines say nothing of the charger: a charge that fell is a session on battery.
        EstimateCase{"OlderLinesCountWhenTheirChargeFell",
                     "1000\t4600\tgame.exe\t80.00\t60.00\t25.00\t25.00\n"
                     "1000\t4600\tgame.exe\t60.00\t70.00\t0.00\t10.00\n"
                     "1000\t4600\tgame.exe\t60.00\t40.00\t25.00\t25.00\n",
                     {discharging(25000)},
                     std::nullopt,
                     1.0,
                     25},
        EstimateCase{"NoBatteryAndNoAverageIsNoEstimate",
                     line("game.exe", 25) + line("game.exe", 25),
                     {},
                     std::nullopt,
                     std::nullopt,
                     0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GameEstimate, AMissingOrUnreadableRecordHasNoSession) {
    FakePlatform fp;
    EXPECT_EQ(usualDraw(fp.ports(), "game.exe").sessions, 0u);
    // These lines have no header before them and both still count: the header is not needed for
    // reading.
    fp.files.files[kGameSessionsPath] = line("game.exe", 25) + line("game.exe", 25);
    EXPECT_EQ(usualDraw(fp.ports(), "game.exe").sessions, 2u);
    // The content is still in the fake, but reading it now fails, and that gives no sessions just
    // as a missing file does.
    fp.files.unreadable[kGameSessionsPath] = "permission denied";
    EXPECT_EQ(usualDraw(fp.ports(), "game.exe").sessions, 0u);
}

// One reading with the charger online is enough to say no, even beside a battery without it. A
// list that is empty or holds just an unreadable battery says no as well.
TEST(GameEstimate, OnBatteryOnlyWithABatteryAndNoCharger) {
    // State and Discharging still tell of a draining battery, so PowerOnline by itself has to turn
    // the answer.
    BatteryReading plugged = discharging(20000);
    plugged.PowerOnline = true;
    EXPECT_TRUE(onBattery(BatteryList{{discharging(20000)}, {}}));
    EXPECT_FALSE(onBattery(BatteryList{{discharging(20000), plugged}, {}}));
    EXPECT_FALSE(onBattery(BatteryList{{std::nullopt}, {}}));
    EXPECT_FALSE(onBattery(BatteryList{}));
}

// The change is measured against the time told before, in both directions, and exactly a quarter
// counts: from 1.0 h, 0.75 and 1.25 are told again, 0.76 and 1.2 are not. These bounds are exact
// in binary, so rounding cannot tip them. From 0 to 0 also counts as a change.
TEST(GameEstimate, ToldAgainOnlyAfterAChangeByAQuarter) {
    struct Case {
        double told, now;
        bool again;
    };
    for (const Case& c : {Case{1.0, 0.76, false}, Case{1.0, 0.75, true}, Case{1.0, 1.2, false}, Case{1.0, 1.25, true},
                          Case{2.0, 1.0, true}, Case{0.0, 0.0, true}}) {
        EXPECT_EQ(changedByAQuarter(c.told, c.now), c.again) << c.told << " to " << c.now;
    }
}

// The arguments fill the texts by position, so their order is part of what is checked. The notice
// for a game puts the time first, the charge text puts the draw first. With a usual draw of 0
// another key is chosen and the draw is not passed at all.
TEST(GameEstimate, NoticesCarryTheTimeTheGameAndItsUsualDraw) {
    const Notice usual = gameTimeLeftNotice("game.exe", GameTimeLeft{1.0, 25});
    ASSERT_EQ(usual.parts.size(), 1u);
    EXPECT_EQ(usual.parts[0].key, "notice game time left");
    EXPECT_EQ(usual.parts[0].arguments, (std::vector<std::string>{"1 h 0 min", "game.exe", "25"}));
    const Notice averaged = gameTimeLeftNotice("game.exe", GameTimeLeft{1.5, 0});
    EXPECT_EQ(averaged.parts.at(0).key, "notice game time left averaged");
    EXPECT_EQ(averaged.parts.at(0).arguments, (std::vector<std::string>{"1 h 30 min", "game.exe"}));
    const Notice charge = gameChargeNotice(GameTimeLeft{1.0, 25});
    EXPECT_EQ(charge.parts.at(0).key, "game charge usual");
    EXPECT_EQ(charge.parts.at(0).arguments, (std::vector<std::string>{"25", "1 h 0 min"}));
}

}  // namespace
}  // namespace quorvane
