// The idle floor: its file, and what counts as a steady idle.
#include <gtest/gtest.h>

#include "BatteryUse/BatteryUse.hpp"
#include "BatteryUse/IdleBaseline.hpp"
#include "support/FakePlatform.hpp"
#include "support/ScriptedBatteryReader.hpp"

#include "support/TestNames.hpp"

namespace quorvane {
namespace {

// Checks how the idle power figure is read, derived and kept. One table of file contents drives
// readIdleWatts, and a second feeds steadyIdleWatts a power window and activity samples built from
// running processor totals. The last tests run BatteryUse on a fake platform, where the power
// window is shared between test and BatteryUse. Each second's power therefore has to be observed
// before the activity sample of that second is taken.
struct FileCase {
    const char* what;
    std::optional<std::string> content;  // none: no file
    // Empty both for a missing file and for a refused one; `fails` tells the two apart.
    std::optional<double> watts;
    bool fails;
};

class IdleFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(IdleFile, ReadsOnePlausibleFigure) {
    const FileCase& c = GetParam();
    testing::MemoryFileSystem files;
    if (c.content) files.files[kIdlePowerPath] = *c.content;
    const auto read = readIdleWatts(files);
    EXPECT_EQ(!read.ok(), c.fails);
    // Compares the optionals themselves, so an empty one matches only an empty one. 5.25 and 7.5
    // are exact in binary, so no tolerance is needed.
    EXPECT_EQ(read.value, c.watts);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IdleFile,
    ::testing::Values(FileCase{"missing", std::nullopt, std::nullopt, false},
                      FileCase{"written", "5.25\n", 5.25, false}, FileCase{"edited with CRLF", "7.5\r\n", 7.5, false},
                      FileCase{"empty", "", std::nullopt, true}, FileCase{"garbled", "5,25 W\n", std::nullopt, true},
                      FileCase{"zero", "0\n", std::nullopt, true}, FileCase{"negative", "-3\n", std::nullopt, true},
                      FileCase{"not finite", "nan\n", std::nullopt, true},
                      FileCase{"absurd", "1e9\n", std::nullopt, true}),
    [](const auto& testInfo) { return testing::testNameOf(testInfo.param.what); });

TEST(IdleFile, AnUnreadableFileGivesItsError) {
    testing::MemoryFileSystem files;
    // The content is a valid figure, so the error below can come only from the unreadable entry.
    files.files[kIdlePowerPath] = "5\n";
    files.unreadable[kIdlePowerPath] = "open logs/idlePower.txt: Permission denied";
    const auto read = readIdleWatts(files);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(*read.error, "open logs/idlePower.txt: Permission denied");
}

ActivitySample machineAt(std::uint64_t busySeconds, std::uint64_t idleSeconds) {
    ActivitySample sample;
    sample.machineBusyNanoseconds = busySeconds * 1'000'000'000ULL;
    sample.machineIdleNanoseconds = idleSeconds * 1'000'000'000ULL;
    return sample;
}

using testing::dischargingAt;

struct SteadyCase {
    const char* what;
    // A share from 0 to 1 of all processors together, not of one.
    double busyPerSecond;  // of the machine's processor time
    double wattsEarly;     // the first half minute
    double wattsLate;
    std::int64_t seconds;
    std::optional<double> floor;
};

class SteadyIdle : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyIdle, IsAMinuteOfLowCpuAtAnEvenPower) {
    const SteadyCase& c = GetParam();
    PowerWindow power;
    std::vector<TimedSample> samples;
    // Both ends count: 60 seconds give activity samples at 0, 15, 30, 45 and 60, a full minute
    // apart, while 45 seconds stop one short.
    for (std::int64_t second = 0; second <= c.seconds; ++second) {
        power.observe(dischargingAt(second < c.seconds / 2 ? c.wattsEarly : c.wattsLate), second);
        if (second % 15 == 0) {
            // Eight processors.
            const auto busy = static_cast<std::uint64_t>(c.busyPerSecond * 8 * static_cast<double>(second));
            // Totals since second 0, cut to whole seconds. At second 60 a share of 0.02 gives 0.02
            // * 8 * 60 = 9.6, so 9 busy and 471 idle; 0.30 gives 144 and 336.
            samples.push_back({second, machineAt(busy, 8 * static_cast<std::uint64_t>(second) - busy)});
        }
    }
    const auto floor = steadyIdleWatts(samples, power);
    // Has to stop the test on a mismatch, as *c.floor is read below.
    ASSERT_EQ(floor.has_value(), c.floor.has_value());
    if (floor) {
        EXPECT_NEAR(*floor, *c.floor, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SteadyIdle,
                         ::testing::Values(SteadyCase{"quiet minute", 0.02, 6.0, 6.0, 60, 6.0},
                                           SteadyCase{"busy", 0.30, 6.0, 6.0, 60, std::nullopt},
                                           SteadyCase{"power jumps", 0.02, 6.0, 9.0, 60, std::nullopt},
                                           SteadyCase{"too short", 0.02, 6.0, 6.0, 45, std::nullopt}),
                         [](const auto& testInfo) { return testing::testNameOf(testInfo.param.what); });

// A sampler whose machine is idle; its clock is the test's.
class IdleMachine final : public ProcessSampler {
public:
    Result<ActivitySample> sample() override {
        // Moves on by 15 for each call, the same step at which the tests call use.sample.
        seconds += 15;
        // Whole-number division keeps the load near one percent: at 300 it is 3 busy seconds to
        // 300 idle ones.
        return Result<ActivitySample>::success(machineAt(seconds / 100, seconds));
    }
    std::uint64_t seconds = 0;
};

TEST(IdleFloor, IsKeptWhenLowerAndSurvivesABrokenFile) {
    testing::FakePlatform fake;
    fake.files.files[kIdlePowerPath] = "garbage";
    IdleMachine machine;
    PowerWindow power;
    BatteryUse use(machine, power, fake.ports());
    // Nothing has been sampled yet, so the message comes from the constructor reading the file.
    EXPECT_NE(fake.console.errText().find("logs/idlePower.txt: not a power in watts"), std::string::npos);
    EXPECT_FALSE(use.report(0, dischargingAt(8)).idleWatts.has_value());

    const auto runAt = [&](double watts, std::int64_t from, std::int64_t to) {
        for (std::int64_t second = from; second <= to; ++second) {
            power.observe(dischargingAt(watts), second);
            if (second % 15 == 0) use.sample(second);
        }
    };
    // Long enough for a steady minute; the figure found replaces the garbage in the file.
    runAt(8.0, 0, 90);
    EXPECT_EQ(fake.files.files[kIdlePowerPath], "8.00\n");
    runAt(9.0, 91, 300);  // higher: the floor stays
    EXPECT_EQ(fake.files.files[kIdlePowerPath], "8.00\n");
    runAt(6.5, 301, 500);
    // The first steady minute after the drop still holds the reading at its start.
    const auto kept = readIdleWatts(fake.files);
    ASSERT_TRUE(kept.ok() && kept.value);
    // The window may hold one reading of 9.0 among some sixty of 6.5, which lifts a plain mean by
    // only about 0.04.
    EXPECT_NEAR(*kept.value, 6.5, 0.1);
    const auto floor = use.report(500, dischargingAt(6.5)).idleWatts;
    ASSERT_TRUE(floor.has_value());
    // The file holds two decimals, so the figure in memory may differ from it by the rounding.
    EXPECT_NEAR(*floor, *kept.value, 0.01);
}

TEST(IdleFloor, AFailedWriteIsSaidOnceAndTheFloorStillUsed) {
    testing::FakePlatform fake;
    fake.files.unwritable[kIdlePowerPath] = "read-only file system";
    IdleMachine machine;
    PowerWindow power;
    BatteryUse use(machine, power, fake.ports());
    for (std::int64_t second = 0; second <= 400; ++second) {
        // The drop to 7.0 gives a second, lower floor to save. Without it there would be one write
        // to fail, and "said once" would prove nothing.
        power.observe(dischargingAt(second < 200 ? 8.0 : 7.0), second);
        if (second % 15 == 0) use.sample(second);
    }
    const std::string printed = fake.console.errText();
    const auto first = printed.find("read-only file system");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(printed.find("read-only file system", first + 1), std::string::npos);
    const auto floor = use.report(400, dischargingAt(7.0)).idleWatts;
    ASSERT_TRUE(floor.has_value());
    // Nothing could be saved, so this figure comes from memory.
    EXPECT_NEAR(*floor, 7.0, 0.1);
}

}  // namespace
}  // namespace quorvane
