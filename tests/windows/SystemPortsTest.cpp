#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

#include "Platform/OsPlatform.hpp"
#include "Platform/Windows/BatteryReader.hpp"
#include "Platform/Windows/Clock.hpp"
#include "WindowsTesting.hpp"

namespace quorvane::windows {
namespace {

TEST(BatteryReaderPort, ReadsEveryBatteryOrNoneWithoutError) {
    WindowsBatteryReader reader;
    BatteryList list = reader.ListBatteries();
    if (testing::underWine()) {
        // Wine has no battery device at all: the machine-without-battery outcome.
        EXPECT_TRUE(list.readings.empty());
        EXPECT_EQ(list.error, std::nullopt);
        return;
    }
    EXPECT_EQ(list.error, std::nullopt) << *list.error;
    for (const auto& reading : list.readings) EXPECT_TRUE(reading.has_value());
}

TEST(BatteryReaderPort, ConcurrentCallsAgree) {
    WindowsBatteryReader reader;
    const std::size_t expected = reader.ListBatteries().readings.size();
    std::vector<std::thread> threads;
    std::atomic<int> disagreements{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                if (reader.ListBatteries().readings.size() != expected) ++disagreements;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(disagreements, 0);
}

TEST(ClockPort, LocalNowIsTheLocalCalendarTime) {
    WindowsClock clock;
    const std::time_t before = std::time(nullptr);
    std::tm now = clock.localNow();
    const std::time_t after = std::time(nullptr);
    std::tm copy = now;
    const std::time_t back = std::mktime(&copy);
    EXPECT_GE(back, before - 1);
    EXPECT_LE(back, after + 1);
    EXPECT_GE(now.tm_year, 120);
    EXPECT_GE(now.tm_mon, 0);
    EXPECT_LE(now.tm_mon, 11);
}

TEST(OsPlatformPorts, BundlesOneOfEveryWindowsPort) {
    auto os = makeOsPlatform();
    Platform ports = os->ports();
    EXPECT_NE(dynamic_cast<const WindowsBatteryReader*>(&ports.battery), nullptr);
    EXPECT_NE(dynamic_cast<const WindowsClock*>(&ports.clock), nullptr);
    auto path = ports.launcher.ownExecutablePath();
    EXPECT_TRUE(path.ok());
}

}  // namespace
}  // namespace quorvane::windows
