// The split of the drain over recorded traces of a fake /proc: each step is the process
// table at one sample, read by the real Linux sampler.
#include <gtest/gtest.h>

#include <cmath>

#include "BatteryHistory/PowerWindow.hpp"
#include "BatteryUse/BatteryUse.hpp"
#include "BatteryUse/DrainSplit.hpp"
#include "BatteryUse/IdleBaseline.hpp"
#include "Platform/Linux/ProcessSampler.hpp"
#include "batteryuse/ProcFixture.hpp"
#include "support/FakePlatform.hpp"

#include "support/TestNames.hpp"

namespace quorvane {
namespace {

using testing::ProcEntry;
using testing::ProcFixture;

struct Step {
    std::int64_t at;
    long machineBusyTicks;
    std::vector<ProcEntry> table;
};

struct Expected {
    std::string name;
    double share;
    double watts;
};

struct TraceCase {
    const char* what;
    std::vector<Step> steps;
    double drainWatts;
    std::optional<double> idleWatts;
    std::vector<Expected> programs;  // in the order shown
};

std::vector<TimedSample> record(const std::vector<Step>& steps) {
    ProcFixture fixture;
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot());
    std::vector<TimedSample> samples;
    std::vector<int> present;
    for (const Step& step : steps) {
        for (int pid : present) fixture.remove(pid);
        present.clear();
        for (const auto& process : step.table) {
            fixture.put(process);
            present.push_back(process.pid);
        }
        fixture.machine(step.machineBusyTicks, 100000 + step.at * 100);
        auto sample = sampler.sample();
        EXPECT_TRUE(sample.ok());
        samples.push_back({step.at, std::move(sample.value)});
    }
    return samples;
}

class DrainTrace : public ::testing::TestWithParam<TraceCase> {};

TEST_P(DrainTrace, GivesEachProgramItsShareOfThePowerAboveIdle) {
    if (::sysconf(_SC_CLK_TCK) != 100) GTEST_SKIP() << "the traces count 100 ticks a second";
    const TraceCase& c = GetParam();
    const DrainSplit split = splitDrain(record(c.steps), c.drainWatts, c.idleWatts);
    ASSERT_EQ(split.programs.size(), c.programs.size());
    double attributed = 0;
    for (std::size_t i = 0; i < c.programs.size(); ++i) {
        SCOPED_TRACE(c.programs[i].name);
        EXPECT_EQ(split.programs[i].name, c.programs[i].name);
        EXPECT_NEAR(split.programs[i].share, c.programs[i].share, 1e-9);
        ASSERT_EQ(split.programs[i].watts.has_value(), c.idleWatts.has_value());
        if (c.idleWatts) {
            EXPECT_NEAR(*split.programs[i].watts, c.programs[i].watts, 1e-9);
            attributed += *split.programs[i].watts;
        }
    }
    ASSERT_EQ(split.systemAndScreenWatts.has_value(), c.idleWatts.has_value());
    // What is left is the rest of the drain: the split never adds up to more than it.
    if (c.idleWatts) {
        EXPECT_NEAR(*split.systemAndScreenWatts + attributed, c.drainWatts, 1e-9);
    }
}

const ProcEntry kIdle{.pid = 30, .name = "sleeper", .ticks = 7};

INSTANTIATE_TEST_SUITE_P(
    Traces, DrainTrace,
    ::testing::Values(
        // 60 s, the machine busy 30 s of it; the busy program 24 s, the idle one not at all.
        TraceCase{"a busy program and an idle one",
                  {{0, 1000, {{.pid = 10, .name = "encoder", .ticks = 500}, kIdle}},
                   {30, 2500, {{.pid = 10, .name = "encoder", .ticks = 1700}, kIdle}},
                   {60, 4000, {{.pid = 10, .name = "encoder", .ticks = 2900}, kIdle}}},
                  15.0,
                  5.0,
                  {{"encoder", 0.8, 8.0}}},
        TraceCase{"no idle floor yet: shares only",
                  {{0, 1000, {{.pid = 10, .name = "encoder", .ticks = 500}}},
                   {60, 4000, {{.pid = 10, .name = "encoder", .ticks = 2900}}}},
                  15.0,
                  std::nullopt,
                  {{"encoder", 0.8, 0}}},
        // The compiler ends after its first 10 s: it keeps what it did until then.
        TraceCase{
            "a program that ends mid-window",
            {{0, 0, {{.pid = 10, .name = "encoder", .ticks = 0}, {.pid = 20, .name = "cc1plus", .ticks = 0}}},
             {30, 2000, {{.pid = 10, .name = "encoder", .ticks = 500}, {.pid = 20, .name = "cc1plus", .ticks = 1000}}},
             {60, 4000, {{.pid = 10, .name = "encoder", .ticks = 1500}}}},
            25.0,
            5.0,
            {{"encoder", 0.375, 7.5}, {"cc1plus", 0.25, 5.0}}},
        // Id 10 ends and a new process is given it: it starts from its own first sample,
        // neither taking the first one's ticks nor losing its own.
        TraceCase{"an id given to another program",
                  {{0, 0, {{.pid = 10, .name = "old", .ticks = 9000, .started = 100}}},
                   {30, 2000, {{.pid = 10, .name = "old", .ticks = 10000, .started = 100}}},
                   {45, 3000, {{.pid = 10, .name = "new", .ticks = 200, .started = 5000}}},
                   {60, 4000, {{.pid = 10, .name = "new", .ticks = 1000, .started = 5000}}}},
                  13.0,
                  5.0,
                  {{"old", 0.25, 2.0}, {"new", 0.2, 1.6}}},
        // Two processes of one program count as one.
        TraceCase{
            "processes of one program grouped by name",
            {{0, 0, {{.pid = 10, .name = "browser", .ticks = 0}, {.pid = 11, .name = "browser", .ticks = 0}}},
             {60, 1000, {{.pid = 10, .name = "browser", .ticks = 300}, {.pid = 11, .name = "browser", .ticks = 200}}}},
            9.0,
            5.0,
            {{"browser", 0.5, 2.0}}},
        // A drain below the floor leaves nothing for the programs, and never less.
        TraceCase{"a drain below the idle floor",
                  {{0, 0, {{.pid = 10, .name = "encoder", .ticks = 0}}},
                   {60, 1000, {{.pid = 10, .name = "encoder", .ticks = 1000}}}},
                  4.0,
                  5.0,
                  {{"encoder", 1.0, 0.0}}}),
    [](const auto& testInfo) { return testing::testNameOf(testInfo.param.what); });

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

BatteryReading charging() {
    BatteryReading reading = discharging(20000);
    reading.State = BatteryState::Charging;
    reading.Discharging = false;
    reading.PowerOnline = true;
    return reading;
}

BatteryList listOf(std::optional<BatteryReading> reading) {
    BatteryList list;
    if (reading) list.readings.push_back(reading);
    return list;
}

// The service over the same fake table, a second a reading, the charger plugged in at
// `plugAt` (never when negative).
struct ReportCase {
    const char* what;
    std::int64_t plugAt;
    bool readsAfterPlug;  // the latest reading already shows the charger
    SplitGap gap;
};

class DrainReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(DrainReport, SplitsOnlyAWindowOfDischarge) {
    const ReportCase& c = GetParam();
    ProcFixture fixture;
    testing::FakePlatform fake;
    fake.files.files[kIdlePowerPath] = "5.00\n";
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot());
    PowerWindow power;
    BatteryUse use(sampler, power, fake.ports());
    BatteryList latest;
    for (std::int64_t second = 0; second <= 60; ++second) {
        const bool plugged = c.plugAt >= 0 && second >= c.plugAt;
        latest = listOf(plugged ? charging() : discharging(15000));
        power.observe(latest, second);
        if (second % 30 == 0) {
            fixture.put({.pid = 10, .name = "encoder", .ticks = second * 50});
            fixture.machine(second * 100, 100000);
            use.sample(second);
        }
    }
    if (!c.readsAfterPlug) latest = listOf(discharging(15000));
    const UseReport report = use.report(60, latest);
    EXPECT_EQ(report.gap, c.gap);
    if (c.gap == SplitGap::None) {
        ASSERT_EQ(report.split.programs.size(), 1u);
        ASSERT_TRUE(report.split.programs[0].watts.has_value());
        EXPECT_NEAR(*report.split.programs[0].watts, 5.0, 1e-9);  // half the busy time of 10 W above idle
    } else {
        EXPECT_TRUE(report.split.programs.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Charger, DrainReport,
                         ::testing::Values(ReportCase{"discharging throughout", -1, false, SplitGap::None},
                                           ReportCase{"plugged in and charging now", 40, true, SplitGap::Charging},
                                           // The last reading was discharging again, but part
                                           // of the window has no power to split.
                                           ReportCase{"plugged in mid-window", 40, false, SplitGap::Gathering}),
                         [](const auto& testInfo) { return testing::testNameOf(testInfo.param.what); });

TEST(DrainReport, SaysWhyWhenTheBatteryGivesNoPowerToSplit) {
    BatteryReading noRate = discharging(0);
    noRate.RateReported = false;
    BatteryReading onCharger = discharging(1000);
    onCharger.State = BatteryState::Full;
    onCharger.Discharging = false;
    onCharger.PowerOnline = true;
    EXPECT_EQ(batteryGap(listOf(std::nullopt)), SplitGap::NoBattery);
    EXPECT_EQ(batteryGap(listOf(noRate)), SplitGap::NoRate);
    EXPECT_EQ(batteryGap(listOf(onCharger)), SplitGap::Charging);
    EXPECT_EQ(batteryGap(listOf(charging())), SplitGap::Charging);
    EXPECT_EQ(batteryGap(listOf(discharging(9000))), SplitGap::None);
}

}  // namespace
}  // namespace quorvane
