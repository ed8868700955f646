#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "Common/LoggedStop.hpp"
#include "Common/PeriodicLoop.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;

TEST(LoggedStopLine, PadsDateAndTimeAndEndsTheLine) {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 3;
    t.tm_hour = 4;
    t.tm_min = 5;
    t.tm_sec = 6;
    EXPECT_EQ(loggedStopLine(t, "Falha ao cirar o arquivo x"), "2027/01/03 04:05:06 Falha ao cirar o arquivo x\n");
}

TEST(PeriodicLoop, FirstTickComesAtOnceAndStopEndsTheSleep) {
    std::atomic<int> ticks{0};
    auto started = std::chrono::steady_clock::now();
    {
        PeriodicLoop loop(10s, [&] {
            ++ticks;
            return true;
        });
        while (ticks.load() == 0 && std::chrono::steady_clock::now() - started < 2s) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(ticks.load(), 1);
    }  // the destructor must not wait out the 10 s period
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(ticks.load(), 1);
}

TEST(PeriodicLoop, ExternalStopEndsTheLoop) {
    std::stop_source external;
    std::atomic<int> ticks{0};
    PeriodicLoop loop(5ms, [&] {
        ++ticks;
        return true;
    }, external.get_token());
    auto deadline = std::chrono::steady_clock::now() + 2s;
    while (ticks.load() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    external.request_stop();
    std::this_thread::sleep_for(50ms);
    int afterStop = ticks.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_GE(afterStop, 3);
    EXPECT_EQ(ticks.load(), afterStop);
}

TEST(PeriodicLoop, TickReturningFalseEndsTheLoop) {
    std::atomic<int> ticks{0};
    PeriodicLoop loop(1ms, [&] { return ++ticks < 2; });
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ticks.load(), 2);
}

}  // namespace
}  // namespace quorvane
