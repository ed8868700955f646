// The service's threads: the background loop and an open view sample at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BatteryUse/BatteryUse.hpp"
#include "support/FakePlatform.hpp"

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

}  // namespace
}  // namespace quorvane
