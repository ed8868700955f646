/*
 * Pins down the arithmetic that turns a raw battery reading into percentages, currents,
 * capacities, times and health, and the text made from those numbers. Readings are built by one
 * helper, passed through a figure function, and in the time and percentage cases on to a
 * formatter. The figure functions may divide by zero; the resulting infinity or NaN travels
 * through as an ordinary double and becomes "N/A" only in the formatter. Changing either side
 * therefore means keeping that agreement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Battery/BatteryFigures.hpp"

namespace quorvane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The one voltage fills both the present and the design voltage, so they cancel out in health
// unless a test sets DesignVoltage afterwards.
BatteryReading reading(BatteryState state, double current, double full, double design, double rate, double voltage) {
    return BatteryReading{state, current, full, design, rate, voltage, voltage};
}

TEST(BatteryFigures, StateNamesFollowTheTable) {
    const std::pair<BatteryState, const char*> table[] = {
        {BatteryState::Undefined, "Undefined"}, {BatteryState::Unknown, "Unknown"},
        {BatteryState::Empty, "Empty"},         {BatteryState::Full, "Full"},
        {BatteryState::Charging, "Charging"},   {BatteryState::Discharging, "Discharging"},
        {BatteryState::Idle, "Idle"},
    };
    for (const auto& [state, name] : table) {
        EXPECT_EQ(stateName(state), name);
        BatteryReading r;
        r.State = state;
        // Only Discharging itself counts here. Empty does not, although powerFlow treats it as
        // draining.
        EXPECT_EQ(isDischarging(r), state == BatteryState::Discharging) << name;
    }
}

// The figures of a typical laptop pack: 12 V, 40 Wh of 50 Wh full, 60 Wh design, 10 W.
TEST(BatteryFigures, FormulasGiveTheirUnits) {
    // Energy is in mWh and the rate in mW: 40000 / 10000 gives 4 h left, and the missing 10000 /
    // 10000 gives 1 h to full. Dividing by 12 V gives mAh for the capacities, and a further 1000
    // gives Ah for ampHour and remainingCharge.
    const BatteryReading r = reading(BatteryState::Discharging, 40000, 50000, 60000, 10000, 12);
    EXPECT_DOUBLE_EQ(chargePercentage(r), 80.0);
    EXPECT_DOUBLE_EQ(ampHour(r), 40000.0 / 12 / 1000);
    EXPECT_DOUBLE_EQ(amp(r), 10000.0 / 1000 / 12);
    EXPECT_DOUBLE_EQ(batteryTimeLeft(r), 4.0);
    EXPECT_DOUBLE_EQ(remainingCharge(r), 10000.0 / 12 / 1000);
    EXPECT_DOUBLE_EQ(batteryTimeToFull(r), 1.0);
    // Health passes through both voltages, so its last digits may differ from this direct ratio;
    // hence the tolerance.
    EXPECT_NEAR(health(r), 50000.0 / 60000 * 100, 1e-9);
    EXPECT_DOUBLE_EQ(presentCapacity(r), 40000.0 / 12);
    EXPECT_DOUBLE_EQ(fullChargeCapacity(r), 50000.0 / 12);
    EXPECT_DOUBLE_EQ(designCapacity(r), 60000.0 / 12);
    EXPECT_DOUBLE_EQ(chargeCurrent(r), 10000.0 / 12);
}

TEST(BatteryFigures, HealthDividesByTheDesignVoltage) {
    BatteryReading r = reading(BatteryState::Full, 0, 45000, 50000, 0, 10);
    r.DesignVoltage = 20;
    // 45000 / 10 is 4500 mAh against 50000 / 20, or 2500 mAh, which makes 180 %: the result is not
    // capped at 100.
    EXPECT_DOUBLE_EQ(health(r), (45000.0 / 10) / (50000.0 / 20) * 100);
}

struct TimeCase {
    const char* name;
    BatteryReading reading;
    const char* timeLeft;
    const char* timeToFull;
};

TEST(BatteryFigures, TimesPrintAsHoursAndMinutes) {
    const TimeCase cases[] = {
        // 2999 mWh at 1000 mW and 1 V: 2.999 h, and 0.999 x 60 = 59.94 truncates to 59.
        {"2.999 h", reading(BatteryState::Discharging, 2999, 2999, 2999, 1000, 1), "2 h 59 min", "0 h 0 min"},
        // More stored than the full charge: -0.5 h to full truncates toward zero on both parts.
        {"-0.5 h", reading(BatteryState::Charging, 1500, 1000, 1000, 1000, 1), "1 h 30 min", "0 h -30 min"},
        {"no current", reading(BatteryState::Full, 1000, 2000, 2000, 0, 12), "N/A", "N/A"},
        {"no current, full", reading(BatteryState::Full, 2000, 2000, 2000, 0, 12), "N/A", "N/A"},
        {"no voltage", reading(BatteryState::Discharging, 1000, 2000, 2000, 500, 0), "N/A", "N/A"},
        {"all zero", reading(BatteryState::Unknown, 0, 0, 0, 0, 0), "N/A", "N/A"},
    };
    // With no current, 1000 / 0 is infinite and 0 / 0 is NaN, and both must print N/A. The
    // no-voltage case would be a plausible 2 h from energy and rate alone, so it shows that a zero
    // voltage must not be cancelled away.
    for (const auto& c : cases) {
        EXPECT_EQ(formatHoursMinutes(batteryTimeLeft(c.reading)), c.timeLeft) << c.name;
        EXPECT_EQ(formatHoursMinutes(batteryTimeToFull(c.reading)), c.timeToFull) << c.name;
    }
}

TEST(BatteryFigures, SplitHoursRefusesWhatAnIntegerCannotHold) {
    // The last value is 2^63, one past the largest 64-bit integer; converting it, or a NaN, to an
    // integer is undefined in C++, so the check has to come before the cast.
    const double refused[] = {kInf, -kInf, kNaN, 9.3e18, -9.3e18, 9223372036854775808.0};
    for (double t : refused) EXPECT_FALSE(splitHours(t).has_value()) << t;

    const auto big = splitHours(9.0e18);
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->hours, 9000000000000000000LL);
    // Both parts carry the sign: -1.75 truncates to -1, and the remaining -0.75 x 60 gives -45.
    const auto negative = splitHours(-1.75);
    ASSERT_TRUE(negative.has_value());
    EXPECT_EQ(negative->hours, -1);
    EXPECT_EQ(negative->minutes, -45);
}

TEST(BatteryFigures, FixedTwoDecimalsOrNotAvailable) {
    // 75.125 is exact in binary, so it is a true tie and goes to the even digit, 75.12. A small
    // negative keeps its sign as -0.00, and N/A drops the suffix.
    const std::tuple<double, const char*, const char*> cases[] = {
        {50, " %", "50.00 %"}, {75.125, "%", "75.12%"}, {2.0 / 3, " V", "0.67 V"}, {-0.004, "", "-0.00"},
        {kInf, " %", "N/A"},   {-kInf, "", "N/A"},      {kNaN, " (mA)", "N/A"},    {123456789.0, "", "123456789.00"},
    };
    for (const auto& [value, suffix, expected] : cases) EXPECT_EQ(formatFixed2(value, suffix), expected) << value;
    // 1e300 has 301 digits before the point, then the point and two decimals, so the text must not
    // be cut to a short fixed buffer.
    EXPECT_EQ(formatFixed2(1e300).size(), 301u + 3u);
}

TEST(BatteryFigures, ZeroFullChargeGivesNoPercentage) {
    // These two cover different results: 0 / 0 is NaN, while 10 / 0 is infinite.
    const BatteryReading empty = reading(BatteryState::Discharging, 0, 0, 0, 0, 12);
    const BatteryReading stored = reading(BatteryState::Discharging, 10, 0, 0, 0, 12);
    EXPECT_EQ(formatFixed2(chargePercentage(empty), " %"), "N/A");
    EXPECT_EQ(formatFixed2(chargePercentage(stored), " %"), "N/A");
    EXPECT_EQ(formatFixed2(health(empty), " %"), "N/A");
}

}  // namespace
}  // namespace quorvane
