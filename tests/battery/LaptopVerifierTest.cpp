/*
 * These tests cover two small users of the battery list, both run against a fake platform. The
 * laptop check reads the batteries once and takes a list with a reading and no error as a laptop;
 * an error outweighs any readings beside it. The watch for missing rates keeps state between
 * calls, so its tests feed one object a sequence of lists and look at what is told at each step.
 */
#include <gtest/gtest.h>

#include "LaptopVerifier/LaptopVerifier.hpp"
#include "LaptopVerifier/MissingRateWatch.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

// No battery is an ordinary answer, not an error, so nothing is printed.
TEST(LaptopVerifier, DesktopWithoutBatteryPrintsNothing) {
    FakePlatform fp;
    const LaptopCheck check = LaptopVerifier_function(fp.ports());
    EXPECT_FALSE(check.laptop);
    EXPECT_FALSE(check.error.has_value());
    EXPECT_EQ(fp.console.outText(), "");
    EXPECT_EQ(fp.battery.calls(), 1);
}

TEST(LaptopVerifier, ABatteryMakesALaptop) {
    FakePlatform fp;
    fp.battery.set(BatteryList{{BatteryReading{}}, std::nullopt});
    const LaptopCheck check = LaptopVerifier_function(fp.ports());
    EXPECT_TRUE(check.laptop);
    EXPECT_FALSE(check.error.has_value());
    EXPECT_EQ(fp.console.outText(), "");
}

TEST(LaptopVerifier, AFailedReadCountsAsNoBatteryAndPrintsOneLine) {
    FakePlatform fp;
    // A reading stands beside the error on purpose: the error alone decides.
    fp.battery.set(BatteryList{{BatteryReading{}}, "[{ChargeRate:Unknown value received}]"});
    const LaptopCheck check = LaptopVerifier_function(fp.ports());
    EXPECT_FALSE(check.laptop);
    EXPECT_EQ(check.error, "[{ChargeRate:Unknown value received}]");
    EXPECT_EQ(fp.console.outText(), "Erro ao obter informações da bateria: [{ChargeRate:Unknown value received}]\n");
    EXPECT_EQ(fp.console.errText(), "");
    EXPECT_EQ(fp.battery.calls(), 1);
}

// The rate of 0 does not by itself mark a missing rate; the RateReported flag does.
BatteryReading withRate(bool reported) {
    BatteryReading r{BatteryState::Discharging, 30000, 50000, 60000, reported ? 10000.0 : 0.0, 12, 12, true};
    r.RateReported = reported;
    return r;
}

// A battery without a rate is read every second; it is said when it starts, not each time.
TEST(MissingRateWatch, TellsOnceWhenABatteryStartsToLackItsRate) {
    const std::optional<BatteryReading> lacking = withRate(false), reporting = withRate(true);
    struct Step {
        std::vector<std::optional<BatteryReading>> readings;
        std::vector<std::size_t> told;
    };
    // Memory goes by place in the list. With battery 0 already told, `{lacking, lacking}` tells 1
    // alone. A place that reports a rate, has no reading or is gone from the list is forgotten, so
    // its next lack is told again.
    const Step steps[] = {
        {{reporting}, {}},
        {{lacking}, {0}},
        {{lacking}, {}},
        {{reporting}, {}},
        {{lacking}, {0}},
        {{lacking, lacking}, {1}},
        {{std::nullopt, lacking}, {}},
        {{lacking, lacking}, {0}},
        {{}, {}},
        {{lacking}, {0}},
    };
    // One watch serves all steps, so their order is part of the test.
    MissingRateWatch watch;
    int step = 0;
    for (const Step& s : steps) EXPECT_EQ(watch.newlyLacking(BatteryList{s.readings, std::nullopt}), s.told) << ++step;
}

TEST(MissingRateWatch, SaysItOnceOnTheConsoleAndInTheNoticeLine) {
    FakePlatform fp;
    std::vector<Notice> notices;
    const NoticeSink sink = [&](Notice n) { notices.push_back(std::move(n)); };
    MissingRateWatch watch;
    for (int second = 0; second < 3; ++second)
        watch.observe(BatteryList{{withRate(false), withRate(false)}, std::nullopt}, fp.console, sink);
    EXPECT_EQ(fp.console.outText(),
              "A bateria 0 não informa a taxa de descarga: os tempos não estão disponíveis\n"
              "A bateria 1 não informa a taxa de descarga: os tempos não estão disponíveis\n");
    // Two batteries give two console lines but share one notice.
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_EQ(notices[0].parts.size(), 1u);
    EXPECT_EQ(notices[0].parts[0].key, kNoRateNoticeKey);
}

}  // namespace
}  // namespace quorvane
