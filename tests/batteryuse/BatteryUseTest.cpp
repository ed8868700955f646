// The service's threads: the background loop and an open view sample at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BatteryUse/BatteryUse.hpp"
#include "BatteryUse/IdleBaseline.hpp"
#include "support/FakePlatform.hpp"
#include "support/ScriptedBatteryReader.hpp"
#include "support/ScriptedSampler.hpp"

namespace quorvane {
namespace {

// Notes a call that starts while another is still inside.
class OverlapWatch final : public ProcessSampler {
public:
    Result<ActivitySample> sample() override {
        if (inside_.exchange(true)) overlapped = true;
        ActivitySample sample;
        for (int spin = 0; spin < 2000; ++spin) sample.machineBusyNanoseconds += static_cast<std::uint64_t>(spin);
        std::this_thread::yield();
        inside_ = false;
        ++calls;
        return Result<ActivitySample>::success(std::move(sample));
    }
    std::atomic<bool> overlapped{false};
    std::atomic<int> calls{0};

private:
    std::atomic<bool> inside_{false};
};

TEST(BatteryUse, TakesOneSampleAtATime) {
    testing::FakePlatform fake;
    OverlapWatch sampler;
    PowerWindow power;
    BatteryUse use(sampler, power, fake.ports());
    const auto sampling = [&use](std::int64_t from) {
        for (std::int64_t at = from; at < from + 300; ++at) use.sample(at);
    };
    std::thread background(sampling, 0);
    std::thread view(sampling, 0);
    background.join();
    view.join();
    EXPECT_EQ(sampler.calls, 600);
    EXPECT_FALSE(sampler.overlapped);
}

using testing::dischargingAt;

constexpr std::uint64_t kSecond = 1'000'000'000ULL;

// The compiler sleeps through the first three samples and runs 10 s before the fourth;
// the player holds the awake discrete GPU and does nothing; the machine is busy 10 s
// between samples.
ActivitySample wakesLate(std::uint64_t call) {
    ActivitySample sample;
    sample.machineBusyNanoseconds = call * 10 * kSecond;
    sample.machineIdleNanoseconds = call * 50 * kSecond;
    sample.discreteGpuAwake = true;
    const std::uint64_t compiler = call < 4 ? 10 * kSecond : 20 * kSecond;
    sample.processes = {{10, 1, "compiler", compiler, 4, std::nullopt, false},
                        {20, 1, "player", 3 * kSecond, 9, 5000, true}};
    return sample;
}

TEST(BatteryUse, ASleeperThatWakesCountsFromBeforeItRanAndAnIdleHolderIsNamed) {
    testing::FakePlatform fake;
    fake.files.files[kIdlePowerPath] = "5.00\n";
    testing::ScriptedSampler sampler(wakesLate);
    PowerWindow power;
    BatteryUse use(sampler, power, fake.ports());
    // The first sample, the last that showed the compiler busy or new, leaves the window.
    for (std::int64_t second = 0; second <= 190; ++second) {
        power.observe(dischargingAt(15), second);
        if (second == 0 || second == 130 || second == 160 || second == 190) use.sample(second);
    }
    const UseReport report = use.report(190, dischargingAt(15));
    ASSERT_EQ(report.gap, SplitGap::None);
    ASSERT_EQ(report.split.programs.size(), 2u);
    EXPECT_EQ(report.split.programs[0].name, "compiler");
    EXPECT_NEAR(report.split.programs[0].share, 0.5, 1e-9);  // 10 of the 20 busy seconds
    EXPECT_NEAR(*report.split.programs[0].watts, 5.0, 1e-9);
    EXPECT_EQ(report.split.programs[1].name, "player");
    EXPECT_TRUE(report.split.programs[1].keepsDiscreteGpuAwake);
    EXPECT_EQ(report.split.programs[1].share, 0.0);
}

}  // namespace
}  // namespace quorvane
