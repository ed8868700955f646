#include <gtest/gtest.h>

#include "LaptopVerifier/LaptopVerifier.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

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
    fp.battery.set(BatteryList{{BatteryReading{}}, "[{ChargeRate:Unknown value received}]"});
    const LaptopCheck check = LaptopVerifier_function(fp.ports());
    EXPECT_FALSE(check.laptop);
    EXPECT_EQ(check.error, "[{ChargeRate:Unknown value received}]");
    EXPECT_EQ(fp.console.outText(),
              "Erro ao obter informações da bateria: [{ChargeRate:Unknown value received}]\n");
    EXPECT_EQ(fp.console.errText(), "");
    EXPECT_EQ(fp.battery.calls(), 1);
}

}  // namespace
}  // namespace quorvane
