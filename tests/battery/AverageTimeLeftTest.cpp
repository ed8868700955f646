// The average time left on recorded traces a user would recognise.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "BatteryWatch/AverageTimeLeft.hpp"
#include "BatteryWatch/RecentReadings.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;

// A piece of a recording: one sample every `step` seconds over [from, to) relative to
// kNow, energy and power as functions of the seconds since kNow (negative: before).
struct Piece {
    std::int64_t from, to, step;
    std::function<double(std::int64_t)> energyWh;
    std::function<double(std::int64_t)> powerW;
    Flow flow;
};

RateTrace record(const std::vector<Piece>& pieces) {
    RateTrace trace;
    for (const Piece& p : pieces)
        for (std::int64_t t = p.from; t < p.to; t += p.step)
            trace.add({kNow + t, p.energyWh(t), p.powerW ? p.powerW(t) : kNotReported, p.flow});
    return trace;
}

// 30 Wh at kNow, falling at `watts`.
Piece draining(std::int64_t from, std::int64_t to, double watts, std::int64_t step = 1) {
    return {from,
            to + 1,
            step,
            [watts](std::int64_t t) { return 30 - watts * static_cast<double>(t) / 3600; },
            [watts](std::int64_t) { return -watts; },
            Flow::Discharging};
}

// Draining at `watts` with the machine asleep over (sleepFrom, sleepTo), where the energy
// stands still; 30 Wh at kNow.
std::vector<Piece> sleeping(std::int64_t from, std::int64_t sleepFrom, std::int64_t sleepTo, double watts) {
    const auto slept = static_cast<double>(sleepTo - sleepFrom);
    return {
        {from, sleepFrom + 1, 1, [=](std::int64_t t) { return 30 - watts * (static_cast<double>(t) + slept) / 3600; },
         [=](std::int64_t) { return -watts; }, Flow::Discharging},
        draining(sleepTo, 0, watts)};
}

struct Case {
    const char* name;
    std::vector<std::vector<Piece>> batteries;
    std::vector<BatteryLevel> levels;
    AverageTime::Kind kind;
    double hours;  // expected within a minute
    const char* reason = "";
};

std::vector<Case> cases() {
    const auto noPower = std::function<double(std::int64_t)>();
    const auto flat = [](double wh) { return [wh](std::int64_t) { return wh; }; };
    const auto watts = [](double w) { return [w](std::int64_t) { return w; }; };
    return {
        {"steady 20 W drain", {{draining(-400, 0, 20)}}, {{30, 60}}, AverageTime::Kind::TimeLeft, 1.5},
        // The last ten seconds draw 60 W (this second's reading alone says 30 min): the
        // average moves from 1 h 30 min to 30 Wh / 21.33 W.
        {"a spike of 60 W",
         {{{-400, -10, 1, [](std::int64_t t) { return 30 + 1 / 6.0 - 20.0 * static_cast<double>(t + 10) / 3600; },
            watts(-20), Flow::Discharging},
           {-10, 1, 1, [](std::int64_t t) { return 30 - 60.0 * static_cast<double>(t) / 3600; }, watts(-60),
            Flow::Discharging}}},
         {{30, 60}},
         AverageTime::Kind::TimeLeft,
         30 / (20.0 * 290 / 300 + 60.0 * 10 / 300)},
        // Plugged in 100 s ago: not two minutes of one flow yet.
        {"a plug change",
         {{draining(-400, -101, 20),
           {-100, 1, 1, [](std::int64_t t) { return 30 + 10.0 * static_cast<double>(t) / 3600; }, watts(10),
            Flow::Charging}}},
         {{30, 60}},
         AverageTime::Kind::Unknown,
         0,
         kAverageCollecting},
        // Plugged in 160 s ago: the 30 s after the change are left out, 130 s remain.
        {"charging since a plug change",
         {{draining(-400, -161, 20),
           {-160, 1, 1, [](std::int64_t t) { return 30 + 15.0 * static_cast<double>(t) / 3600; }, watts(15),
            Flow::Charging}}},
         {{30, 60}},
         AverageTime::Kind::TimeToFull,
         2.0},
        // Asleep for 160 s, awake for 100 s: the time asleep is no drain at all.
        {"a resume gap",
         {sleeping(-400, -260, -100, 8)},
         {{30, 60}},
         AverageTime::Kind::Unknown,
         0,
         kAverageCollecting},
        // Awake for 160 s after 100 s asleep: the 130 s after settling give 8 W.
        {"a resume gap, settled", {sleeping(-400, -260, -160, 8)}, {{30, 60}}, AverageTime::Kind::TimeLeft, 3.75},
        // 30 Wh + 20 Wh at 10 W + 15 W.
        {"two batteries",
         {{draining(-400, 0, 10)},
          {{-400, 1, 1, [](std::int64_t t) { return 20 - 15.0 * static_cast<double>(t) / 3600; }, watts(-15),
            Flow::Discharging}}},
         {{30, 60}, {20, 40}},
         AverageTime::Kind::TimeLeft,
         2.0},
        // 45 of 60 Wh, charging at 15 W to a limit of 80 %: 3 Wh to go.
        {"charging to a charge limit",
         {{{-400, 1, 1, [](std::int64_t t) { return 45 + 15.0 * static_cast<double>(t) / 3600; }, watts(15),
            Flow::Charging}}},
         {{45, 48}},
         AverageTime::Kind::TimeToFull,
         0.2},
        {"held at the charge limit at 0 W",
         {{{-400, 1, 1, flat(48), watts(0), Flow::Resting}}},
         {{48, 48}},
         AverageTime::Kind::Unknown,
         0,
         kAverageNoFlow},
        // The only record with no rate column: the energy change alone.
        {"energy without a rate",
         {{{-400, 1, 1, [](std::int64_t t) { return 30 - 12.0 * static_cast<double>(t) / 3600; }, noPower,
            Flow::Discharging}}},
         {{30, 60}},
         AverageTime::Kind::TimeLeft,
         2.5},
        // No energy reported: the power column alone.
        {"rate without energy",
         {{{-400, 1, 1, flat(kNotReported), watts(-10), Flow::Discharging}}},
         {{kNotReported, kNotReported}},
         AverageTime::Kind::Unknown,
         0,
         kAverageNoFlow},
        // An energy reading stuck for minutes while 20 W flow: not days, but the power's hours.
        {"energy that does not move",
         {{{-400, 1, 1, flat(30), watts(-20), Flow::Discharging}}},
         {{30, 60}},
         AverageTime::Kind::TimeLeft,
         1.5},
        // 90 Wh at 4 W by energy, but the power column says 25 W: a day at most.
        {"a busy battery never shows more than a day",
         {{{-400, 1, 60, [](std::int64_t t) { return 90 - 0.5 * static_cast<double>(t) / 3600; }, watts(-25),
            Flow::Discharging}}},
         {{90, 100}},
         AverageTime::Kind::TimeLeft,
         3.6},
        {"one minute of samples",
         {{draining(-60, 0, 20)}},
         {{30, 60}},
         AverageTime::Kind::Unknown,
         0,
         kAverageCollecting},
        {"minute samples from the history",
         {{draining(-300, 0, 20, 60)}},
         {{30, 60}},
         AverageTime::Kind::TimeLeft,
         1.5},
        {"no battery", {}, {}, AverageTime::Kind::Unknown, 0, kAverageNoBattery},
    };
}

TEST(AverageTimeLeft, FollowsWhatTheBatteriesDidOverFiveMinutes) {
    for (const Case& c : cases()) {
        std::vector<RateTrace> traces;
        for (const auto& pieces : c.batteries) traces.push_back(record(pieces));
        const AverageTime average = averageTime(traces, c.levels, kNow);
        EXPECT_EQ(average.kind, c.kind) << c.name;
        EXPECT_TRUE(std::isfinite(average.hours)) << c.name;
        EXPECT_NEAR(average.hours, c.hours, 1.0 / 60) << c.name;
        EXPECT_EQ(average.reasonKey, c.reason) << c.name;
    }
}

// A clock set back starts the record again rather than giving a negative span.
TEST(AverageTimeLeft, AClockThatWentBackStartsAFreshRun) {
    RateTrace trace = record({draining(-400, 0, 20)});
    trace.add({kNow - 1000, 31, -20, Flow::Discharging});
    ASSERT_EQ(trace.samples().size(), 1u);
    const BatteryLevel level{30, 60};
    EXPECT_EQ(averageTime(std::span(&trace, 1), std::span(&level, 1), kNow).reasonKey, kAverageCollecting);
}

// Samples older than the window and its longest gap are dropped as new ones come.
TEST(AverageTimeLeft, KeepsOnlyWhatTheWindowCanUse) {
    RateTrace trace = record({draining(-2000, 0, 20)});
    trace.prune(kNow);
    ASSERT_FALSE(trace.samples().empty());
    EXPECT_GE(trace.samples().front().time, kNow - kAverageWindowSeconds - kLongestGapSeconds);
}

// The history the program kept before it started counts, its energies from the present
// full charge; a failed read adds no rate from a failed field's 0.
TEST(RecentReadings, StartFromTheHistoryAndTakeEachReading) {
    testing::FakePlatform fp;
    std::vector<HistorySample> kept;
    for (std::int64_t t = kNow - 300; t < kNow; t += 60)
        kept.push_back({t, static_cast<float>((30 - 20.0 * static_cast<double>(t - kNow) / 3600) / 60 * 100), -20,
                        BatteryState::Discharging});
    fp.files.files["logs/batteryHistory0.tsv"] = formatHistory(kept);
    BatteryHistory history(fp.files, fp.console, "");
    RecentReadings recent(&history);
    // This second the battery draws 60 W; 30 of 60 Wh are stored.
    const BatteryReading now{BatteryState::Discharging, 30000, 60000, 60000, 60000, 12, 12};
    const BatteryList list{{now}, std::nullopt};
    recent.observe(list, kNow);
    const AverageTime average = recent.average(list, kNow);
    EXPECT_EQ(average.kind, AverageTime::Kind::TimeLeft);
    EXPECT_NEAR(average.hours, 1.5, 2.0 / 60);

    const RateSample failed = rateSample(BatteryReading{BatteryState::Discharging, 29000, 60000, 60000, 0, 12, 12},
                                         true, kNow + 1);
    EXPECT_TRUE(std::isnan(failed.powerW));
    EXPECT_DOUBLE_EQ(failed.energyWh, 29);
    BatteryReading noRate{BatteryState::Discharging, 29000, 60000, 60000, 0, 12, 12, true};
    noRate.RateReported = false;
    EXPECT_TRUE(std::isnan(rateSample(noRate, false, kNow + 1).powerW));
}

// Two batteries, one taken out: the survivor's average is its own, as if it had been the
// only one all along, never the one that was first in the list.
TEST(RecentReadings, ABatteryTakenOutLendsItsTraceToNone) {
    BatteryReading first{BatteryState::Discharging, 40000, 50000, 50000, 20000, 12, 12, true};
    first.Identity = "BAT0";
    BatteryReading second{BatteryState::Discharging, 10000, 50000, 50000, 4000, 12, 12, true};
    second.Identity = "BAT1";
    RecentReadings both(nullptr);
    RecentReadings alone(nullptr);
    for (std::int64_t t = kNow - 300; t < kNow; ++t) {
        both.observe({{first, second}, std::nullopt}, t);
        alone.observe({{second}, std::nullopt}, t);
    }
    const BatteryList survivor{{second}, std::nullopt};
    both.observe(survivor, kNow);
    alone.observe(survivor, kNow);
    const AverageTime expected = alone.average(survivor, kNow);
    ASSERT_EQ(expected.kind, AverageTime::Kind::TimeLeft);
    EXPECT_NEAR(expected.hours, 2.5, 0.01);
    const AverageTime got = both.average(survivor, kNow);
    EXPECT_EQ(got.kind, expected.kind);
    EXPECT_DOUBLE_EQ(got.hours, expected.hours);
}

TEST(RecentReadings, ABatteryInRelativeUnitsHasNoAverage) {
    RecentReadings recent(nullptr);
    BatteryReading relative{BatteryState::Discharging, 50, 100, 100, 20, 12, 12, true};
    relative.RelativeCapacity = true;
    const BatteryList list{{relative}, std::nullopt};
    for (std::int64_t t = kNow - 400; t <= kNow; ++t) recent.observe(list, t);
    EXPECT_EQ(recent.average(list, kNow).reasonKey, kAverageNoEnergy);
}

TEST(RecentReadings, ALimitSetsWhereCharging) {
    BatteryReading r{BatteryState::Charging, 30000, 60000, 60000, 6000, 12, 12};
    EXPECT_DOUBLE_EQ(batteryLevel(r).targetWh, 60);
    r.Detail.ChargeLimitPercent = 80;
    EXPECT_DOUBLE_EQ(batteryLevel(r).targetWh, 48);
    r.Detail.ChargeLimitPercent = 100;
    EXPECT_DOUBLE_EQ(batteryLevel(r).targetWh, 60);
}

}  // namespace
}  // namespace quorvane
