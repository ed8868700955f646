// Low-battery alerts over a discharge, read by read as the main panel's loop sees them.
#include <gtest/gtest.h>

#include <vector>

#include "BatteryWatch/LowBatteryAlerts.hpp"

namespace quorvane {
namespace {

// One battery of 100 Wh at `percent`.
BatteryList at(double percent, BatteryState state = BatteryState::Discharging, Error error = std::nullopt) {
    // The charge is percent * 1000 out of 100000, so 20.5 becomes 20500 and fractions of a percent
    // reach the alerts unrounded. The last flag is true only for Discharging, so an Unknown or
    // Idle read comes without it.
    BatteryReading r{state, percent * 1000, 100000, 100000, 10000, 12, 12, state == BatteryState::Discharging};
    return {{r}, std::move(error)};
}

// The alerts a run of reads raises: each as "percent@read index".
std::vector<std::string> alertsOf(LowBatteryAlerts& alerts, const std::vector<BatteryList>& reads) {
    // The same alerts object sees the reads in order, since whether a read raises anything depends
    // on those before it. "20@2" means the third read raised the 20 % alert.
    std::vector<std::string> raised;
    for (std::size_t i = 0; i < reads.size(); ++i)
        if (auto alert = alerts.observe(reads[i]))
            raised.push_back(std::to_string(alert->percent) + "@" + std::to_string(i));
    return raised;
}

TEST(LowBatteryAlerts, OncePerPercentagePerDischarge) {
    const auto charging = BatteryState::Charging;
    const auto unknown = BatteryState::Unknown;
    struct Case {
        const char* name;
        std::vector<int> percents;
        std::vector<BatteryList> reads;
        std::vector<std::string> raised;
    };
    // In the first case 20.5 is still above 20, 19.9 raises it at index 2, 15 crosses nothing new,
    // and 10 raises its alert by merely reaching it. Charging or Full starts a new discharge,
    // while Unknown and Idle do not, so 7.8 after an Idle read stays silent.
    const Case cases[] = {
        {"falling through each",
         {20, 10, 5},
         {at(21), at(20.5), at(19.9), at(15), at(10), at(9), at(4)},
         {"20@2", "10@4", "5@6"}},
        {"started below two: one alert, for the lowest", {20, 10, 5}, {at(9), at(8.5), at(7)}, {"10@0"}},
        {"a fake battery at 9 % with alerts at 10", {10}, {at(9), at(9), at(9)}, {"10@0"}},
        {"above every one", {20, 10, 5}, {at(80), at(60)}, {}},
        {"charging below one says nothing", {20}, {at(15, charging), at(16, charging)}, {}},
        {"plugged in and out again: a new discharge", {20}, {at(19), at(19, charging), at(18)}, {"20@0", "20@2"}},
        {"a failed read is no fall to 0 %",
         {20, 5},
         {at(50, BatteryState::Discharging, "[{Current:EIO}]"), at(50)},
         {}},
        {"no alerts", {}, {at(3)}, {}},
        {"status noise between discharging and unknown is one discharge",
         {10},
         {at(8), at(8, unknown), at(8), at(8, unknown), at(7.9), at(8, BatteryState::Idle), at(7.8)},
         {"10@0"}},
        {"full, then a new discharge", {20}, {at(19), at(100, BatteryState::Full), at(19)}, {"20@0", "20@2"}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no alert already raised carries over into the next
        // one.
        LowBatteryAlerts alerts(c.percents);
        EXPECT_EQ(alertsOf(alerts, c.reads), c.raised) << c.name;
    }
}

TEST(LowBatteryAlerts, TwoBatteriesCountTogether) {
    BatteryReading full{BatteryState::Full, 50000, 50000, 50000, 0, 12, 12};
    BatteryReading low{BatteryState::Discharging, 4000, 50000, 50000, 9000, 12, 12, true};
    LowBatteryAlerts alerts({50, 20});
    // 54 of 100 Wh: above both.
    EXPECT_FALSE(alerts.observe({{full, low}, std::nullopt}));
    // Now 10000 + 4000 of 100000 is 14 %. One read passes both 50 and 20, and only the lower of
    // them is raised. The full battery still counts towards the sum although only the other one
    // discharges.
    full.Current = 10000;
    const auto alert = alerts.observe({{full, low}, std::nullopt});
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->percent, 20);
    EXPECT_DOUBLE_EQ(alert->charge, 14);
}

TEST(LowBatteryAlerts, TheOverlayWarnsBelowTheLowestButOne) {
    // The order given does not matter: {5, 20, 10} gives 10 just as {20, 10, 5} does. A single
    // percentage is its own warning, and an empty list has none.
    const std::pair<std::vector<int>, std::optional<int>> cases[] = {
        {{20, 10, 5}, 10}, {{5, 20, 10}, 10}, {{30}, 30}, {{}, std::nullopt}, {{15, 40}, 40},
    };
    for (const auto& [alerts, warning] : cases) EXPECT_EQ(warningPercent(alerts), warning) << alerts.size();
}

TEST(LowBatteryAlerts, TheNoticeSaysWhatIsLeft) {
    const TranslationTable texts(std::unordered_map<std::string, std::string>{
        {"notice battery low", "Battery low: {} left, plug in the charger"}});
    // The text takes the charge, not the alert's percentage, and cuts it down: 9.7 reads 9 %,
    // where rounding would have shown 10.
    EXPECT_EQ(noticeText(lowBatteryNotice({10, 9.7}), texts), "Battery low: 9% left, plug in the charger");
}

}  // namespace
}  // namespace quorvane
