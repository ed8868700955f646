// The Linux sampler on fake /proc and /sys trees, and on the real /proc for the test's
// own CPU time.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>

#include "Platform/Linux/ProcessSampler.hpp"
#include "batteryuse/ProcFixture.hpp"

#include "support/TestNames.hpp"

namespace quorvane {
namespace {

using testing::ProcEntry;
using testing::ProcFixture;

// Runs LinuxProcessSampler on temporary proc and sys trees built by ProcFixture, and at the end on
// the real /proc. The fixture tests write processes and GPUs, call sample() and look up the
// results by process id. The sampler remembers things between calls, so the order of fixture edits
// and samples is part of what is tested. Where the time between two looks matters, the test hands
// in its own clock and moves it by hand.
constexpr std::uint64_t kTick = 10'000'000;  // ns, at 100 ticks a second

// The pointer leads into the given sample, so that sample has to outlive it. Null when the process
// was left out.
const ProcessActivity* find(const ActivitySample& sample, std::int32_t pid) {
    auto found = std::find_if(sample.processes.begin(), sample.processes.end(),
                              [pid](const ProcessActivity& process) { return process.pid == pid; });
    return found == sample.processes.end() ? nullptr : &*found;
}

// Keeps the sampler's order, which the comparison with {10, 14} depends on.
std::vector<std::int32_t> pidsOf(const ActivitySample& sample) {
    std::vector<std::int32_t> pids;
    for (const auto& process : sample.processes) pids.push_back(process.pid);
    return pids;
}

TEST(LinuxProcessSampler, TakesOnlyTheUsersLiveProgramsWithTheirTimes) {
    // The expected times are ticks multiplied by kTick, which is right only at this tick rate.
    if (::sysconf(_SC_CLK_TCK) != 100) GTEST_SKIP() << "the fixture counts 100 ticks a second";
    ProcFixture fixture;
    fixture.machine(5000, 95000);
    fixture.put({.pid = 10, .name = "editor", .ticks = 250, .started = 4000, .wakeups = 77});
    // Differs from the kept programs in its owner, one above the test's own user id.
    fixture.put({.pid = 11, .name = "daemon", .ticks = 900, .uid = ::getuid() + 1});
    fixture.put({.pid = 12, .name = "kworker/0:1", .ticks = 50, .flags = 0x00200000 | 0x40});
    fixture.put({.pid = 13, .name = "defunct", .ticks = 5, .state = 'Z'});
    // Fifteen characters, the longest name Linux keeps in comm and stat.
    fixture.put({.pid = 14, .name = "a-very-long-pro", .ticks = 1});
    fixture.put({.pid = 15, .name = "shell", .ticks = 3});
    fixture.remove(15);  // ended between the listing and the reads
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot());

    const auto sample = sampler.sample();
    ASSERT_TRUE(sample.ok()) << *sample.error;
    EXPECT_EQ(pidsOf(sample.value), (std::vector<std::int32_t>{10, 14}));
    const ProcessActivity& editor = *find(sample.value, 10);
    EXPECT_EQ(editor.name, "editor");
    EXPECT_EQ(editor.startTime, 4000u);
    // 250 ticks of 10 ms are 2.5 seconds.
    EXPECT_EQ(editor.cpuNanoseconds, 250 * kTick);
    // The fixture writes the wake-ups as the third number of schedstat.
    EXPECT_EQ(editor.wakeups, 77u);
    // Without GPU figures the time is empty, not zero.
    EXPECT_FALSE(editor.gpuNanoseconds.has_value());
    EXPECT_EQ(sample.value.machineBusyNanoseconds, 5000 * kTick);
    EXPECT_EQ(sample.value.machineIdleNanoseconds, 95000 * kTick);
}

// The start time tells two processes with one id apart: 100 for the first, 900 for the second.
// Were the id alone the key, the remembered name "first" could be given to the new program.
TEST(LinuxProcessSampler, ANewProcessUnderAKnownIdIsReadAfresh) {
    ProcFixture fixture;
    fixture.put({.pid = 20, .name = "first", .ticks = 500, .started = 100});
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot());
    ASSERT_EQ(sampler.sample().value.processes.at(0).name, "first");
    fixture.remove(20);
    fixture.put({.pid = 20, .name = "second", .ticks = 2, .started = 900});

    const auto sample = sampler.sample().value;
    ASSERT_EQ(sample.processes.size(), 1u);
    EXPECT_EQ(sample.processes[0].name, "second");
    EXPECT_EQ(sample.processes[0].startTime, 900u);
}

TEST(LinuxProcessSampler, AddsEachGpuClientsEnginesOnce) {
    ProcFixture fixture;
    fixture.gpu("card0", "1", "active", {"card0", "renderD128"});
    fixture.put({.pid = 30, .name = "game"});
    fixture.openGpuFile(30, 5, "renderD128", testing::drmFdinfo(7, 1'000'000, 250'000));
    // Same client id as descriptor 5, as after a dup, so its engine times are the same work and
    // must not be added again.
    fixture.openGpuFile(30, 6, "renderD128", testing::drmFdinfo(7, 1'000'000, 250'000));  // a copy of 5
    fixture.openGpuFile(30, 7, "card0", testing::drmFdinfo(8, 40'000));
    fixture.openOtherFile(30, 3, "/home/user/save.dat");
    fixture.put({.pid = 31, .name = "compositor"});
    // The file is a GPU node, yet its text has no engine lines; the result has to stay empty and
    // not become 0.
    fixture.openGpuFile(31, 4, "renderD128", "pos:\t0\nflags:\t02\n");  // no engine times given
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot());

    const auto sample = sampler.sample().value;
    // Client 7 gives 1'000'000 + 250'000 and client 8 gives 40'000. Counting the copy would make
    // it 2'540'000, and adding the engine capacity lines would spoil the exact match as well.
    EXPECT_EQ(find(sample, 30)->gpuNanoseconds, 1'290'000u);
    EXPECT_FALSE(find(sample, 31)->gpuNanoseconds.has_value());
}

struct GpuCase {
    const char* what;
    bool bootGpu;  // the integrated GPU says it started the display
    const char* discreteStatus;
    const char* heldNode;  // what the program holds
    // Expected for the whole machine, whichever program holds the GPU.
    bool awake;
    // Expected for the one program; true needs both an awake discrete GPU and a descriptor on one
    // of its nodes.
    bool holds;
};

class DiscreteGpu : public ::testing::TestWithParam<GpuCase> {};

TEST_P(DiscreteGpu, IsNamedOnlyWhileAwakeAndHeld) {
    const GpuCase& c = GetParam();
    ProcFixture fixture;
    fixture.gpu("card0", c.bootGpu ? "1" : "", "active", {"card0", "renderD128"});
    // card1 says 0 in every case, so only card0 can be the GPU that started the display.
    fixture.gpu("card1", "0", c.discreteStatus, {"card1", "renderD129"});
    fixture.put({.pid = 40, .name = "browser"});
    fixture.openGpuFile(40, 9, c.heldNode, testing::drmFdinfo(1, 10));
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot());

    const auto sample = sampler.sample().value;
    EXPECT_EQ(sample.discreteGpuAwake, c.awake);
    EXPECT_EQ(find(sample, 40)->holdsAwakeDiscreteGpu, c.holds);
}

// The last case differs from the first only in bootGpu, and that alone turns both results to
// false.
INSTANTIATE_TEST_SUITE_P(
    Hybrid, DiscreteGpu,
    ::testing::Values(GpuCase{"awake and its render node held", true, "active", "renderD129", true, true},
                      GpuCase{"awake and its card node held", true, "active", "card1", true, true},
                      GpuCase{"awake, only the integrated GPU held", true, "active", "renderD128", true, false},
                      GpuCase{"asleep", true, "suspended", "renderD129", false, false},
                      GpuCase{"no GPU started the display: not hybrid", false, "active", "renderD129", false, false}),
    [](const auto& testInfo) { return testing::testNameOf(testInfo.param.what); });

TEST(LinuxProcessSampler, SeesAGpuFileOpenedAfterTheProgramRan) {
    ProcFixture fixture;
    fixture.gpu("card0", "1", "active", {"card0", "renderD128"});
    fixture.gpu("card1", "0", "active", {"card1", "renderD129"});
    fixture.put({.pid = 50, .name = "player", .ticks = 10});
    fixture.put({.pid = 51, .name = "sleeper", .ticks = 10});
    auto now = LinuxProcessSampler::Clock::now();
    // The clock captures `now` by reference, so adding to `now` moves the sampler's time without
    // waiting.
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot(), ::getuid(), [&now] { return now; });
    // Makes the sampler look at both programs while neither has a GPU file, so the later samples
    // start from a remembered "holds nothing".
    ASSERT_FALSE(sampler.sample().value.processes.at(0).holdsAwakeDiscreteGpu);
    fixture.openGpuFile(50, 4, "renderD129", testing::drmFdinfo(3, 5));
    fixture.openGpuFile(51, 4, "renderD129", testing::drmFdinfo(4, 5));

    // A program has to have run to open a file; one that did is looked at again once a
    // minute has passed, one that slept is not.
    fixture.put({.pid = 50, .name = "player", .ticks = 20});
    // The player has run, from 10 to 20 ticks, but only 30 seconds have passed since the first
    // look, so the old answer stands.
    now += std::chrono::seconds(30);
    EXPECT_FALSE(sampler.sample().value.processes.at(0).holdsAwakeDiscreteGpu);
    fixture.put({.pid = 50, .name = "player", .ticks = 30});
    // 30 + 31 = 61 seconds since the first look, just past the minute.
    now += std::chrono::seconds(31);
    const auto sample = sampler.sample().value;
    EXPECT_TRUE(find(sample, 50)->holdsAwakeDiscreteGpu);
    // Holds the same node as the player, but its ticks stayed at 10, so its files were not looked
    // at again.
    EXPECT_FALSE(find(sample, 51)->holdsAwakeDiscreteGpu);
}

TEST(LinuxProcessSampler, ReadsASleepingProgramAgainOnlyEveryTwelveSeconds) {
    if (::sysconf(_SC_CLK_TCK) != 100) GTEST_SKIP() << "the fixture counts 100 ticks a second";
    ProcFixture fixture;
    fixture.put({.pid = 60, .name = "sleeper", .ticks = 5, .wakeups = 9});
    fixture.put({.pid = 61, .name = "worker", .ticks = 5});
    auto now = LinuxProcessSampler::Clock::now();
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot(), ::getuid(), [&now] { return now; });
    // Rewrites both programs, moves the clock, then samples and gives the times back in ticks. The
    // start time stays at the fixture's default, so the sampler sees the same two processes
    // throughout.
    const auto cpuAfter = [&](int seconds, long sleeperTicks, long workerTicks) {
        fixture.put({.pid = 60, .name = "sleeper", .ticks = sleeperTicks, .wakeups = 9});
        fixture.put({.pid = 61, .name = "worker", .ticks = workerTicks});
        now += std::chrono::seconds(seconds);
        const auto sample = sampler.sample().value;
        return std::pair{find(sample, 60)->cpuNanoseconds / kTick, find(sample, 61)->cpuNanoseconds / kTick};
    };
    EXPECT_EQ(cpuAfter(0, 5, 5), std::pair(5ul, 5ul));
    EXPECT_EQ(cpuAfter(3, 5, 8), std::pair(5ul, 8ul));       // the sleeper slept: quiet now
    // At 6 seconds the file already says 50, but the sleeper was last read at 3, so its old 5 is
    // given. The worker ran and is read each time.
    EXPECT_EQ(cpuAfter(3, 50, 11), std::pair(5ul, 11ul));    // given as last read
    // At 16 seconds the last read is 13 seconds old, over the limit of 12.
    EXPECT_EQ(cpuAfter(10, 60, 14), std::pair(60ul, 14ul));  // read again after 12 s
    // Only 3 seconds later, yet the new 70 is seen, because the read before found that the sleeper
    // had run.
    EXPECT_EQ(cpuAfter(3, 70, 17), std::pair(70ul, 17ul));   // it ran: read every time
}

TEST(LinuxProcessSampler, LooksAtNoProcesssFilesOnAMachineWithoutAGpu) {
    ProcFixture fixture;
    fixture.put({.pid = 30, .name = "game"});
    // The descriptor is there from the start; only the GPU's entry under sys is missing.
    fixture.openGpuFile(30, 5, "renderD128", testing::drmFdinfo(7, 1'000'000));
    LinuxProcessSampler sampler(fixture.procRoot(), fixture.sysRoot());
    EXPECT_FALSE(sampler.sample().value.processes.at(0).gpuNanoseconds.has_value());
    // A GPU that comes (a dock's) is seen from the next sample on.
    fixture.gpu("card0", "1", "active", {"card0", "renderD128"});
    // This sampler runs on the real clock and the test does not wait, so it is the new card, not a
    // passed minute, that brings the files to be read.
    EXPECT_EQ(sampler.sample().value.processes.at(0).gpuNanoseconds, 1'000'000u);
}

TEST(LinuxProcessSampler, NoProcFolderFails) {
    LinuxProcessSampler sampler("/nonexistent/proc", "/nonexistent/sys");
    const auto sample = sampler.sample();
    // A missing tree has to be an error; an empty list would look like a user with no programs.
    ASSERT_FALSE(sample.ok());
    EXPECT_NE(sample.error->find("could not get Processes"), std::string::npos);
}

// User and system time of the whole process, all its threads together.
std::uint64_t ownCpuNanoseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& time) {
        return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000ULL +
               static_cast<std::uint64_t>(time.tv_usec) * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

TEST(LinuxProcessSampler, OwnCpuTimeOnTheRealProcMatchesTheProcessAccounting) {
    LinuxProcessSampler sampler;
    // Taken from the running system, not from kTick, since the real /proc counts in the host's
    // ticks. At 100 a second it is 10'000'000 ns.
    const std::uint64_t tick = 1'000'000'000ULL / static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    // Busy until the process has used 200 ms of CPU, by its own accounting.
    const std::uint64_t start = ownCpuNanoseconds();
    volatile unsigned long spins = 0;
    while (ownCpuNanoseconds() - start < 200'000'000ULL) spins = spins + 1;
    // Read on both sides of the sample, because taking it uses CPU time too; the sampled figure
    // has to lie between the two.
    const std::uint64_t before = ownCpuNanoseconds();
    const auto sample = sampler.sample();
    const std::uint64_t after = ownCpuNanoseconds();
    ASSERT_TRUE(sample.ok()) << *sample.error;
    const ProcessActivity* self = find(sample.value, static_cast<std::int32_t>(::getpid()));
    ASSERT_NE(self, nullptr);
    // stat rounds to whole ticks.
    EXPECT_GE(self->cpuNanoseconds + 2 * tick, before);
    // User and system time are rounded separately, hence two ticks and not one.
    EXPECT_LE(self->cpuNanoseconds, after + 2 * tick);
}

}  // namespace
}  // namespace quorvane
