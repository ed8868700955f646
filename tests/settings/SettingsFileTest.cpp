#include <gtest/gtest.h>

#include "Configurations/SettingsFile.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

class SettingsFileTest : public ::testing::Test {
protected:
    std::string& file() { return fp.files.files[kSettingsPath]; }
    SettingsRead read() { return readSettings(fp.ports()); }
    FakePlatform fp;
};

TEST_F(SettingsFileTest, MissingFileIsTheDefaultsAndNothingIsWritten) {
    const auto got = read();
    EXPECT_EQ(got.settings, Settings{});
    EXPECT_FALSE(got.settings.optimizeWhenAGameStarts);
    EXPECT_FALSE(got.settings.startOverlayWithAGame);
    EXPECT_FALSE(got.settings.reopenWhenTheGameEnds);
    EXPECT_EQ(got.settings.lowBatteryAlerts, (std::vector<int>{20, 10, 5}));
    EXPECT_FALSE(got.notice);
    EXPECT_EQ(fp.files.writes, 0);
    EXPECT_TRUE(fp.files.files.empty());
    EXPECT_EQ(fp.console.outText(), "");
}

TEST_F(SettingsFileTest, EmptyFileIsTheDefaultsWithoutANotice) {
    file() = "";
    const auto got = read();
    EXPECT_EQ(got.settings, Settings{});
    EXPECT_FALSE(got.notice);
}

struct ValueCase {
    const char* name;
    const char* content;
    Settings expected;
};

Settings with(bool optimize, bool overlay, bool reopen, std::vector<int> alerts = {20, 10, 5},
              std::string profile = "") {
    return Settings{optimize, overlay, reopen, std::move(alerts), std::move(profile)};
}

Settings withProfile(std::string profile) { return with(false, false, false, {20, 10, 5}, std::move(profile)); }
Settings keptInTray(bool kept) {
    Settings settings;
    settings.keepRunningInTray = kept;
    return settings;
}

class SettingsValues : public SettingsFileTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SettingsValues, ReadAsTheUserMeantOrTheKeysDefault) {
    file() = GetParam().content;
    const auto got = read();
    EXPECT_EQ(got.settings, GetParam().expected) << GetParam().content;
    EXPECT_FALSE(got.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsValues,
    ::testing::Values(
        ValueCase{"EmptyObject", "{}", with(false, false, false)},
        ValueCase{"AllOn",
                  R"({"optimizeWhenAGameStarts":true,"startOverlayWithAGame":true,"reopenWhenTheGameEnds":true})",
                  with(true, true, true)},
        ValueCase{"OneOn", R"({"startOverlayWithAGame":true})", with(false, true, false)},
        ValueCase{"StringTrueIsNotASwitch", R"({"optimizeWhenAGameStarts":"true"})", with(false, false, false)},
        ValueCase{"NumberIsNotASwitch", R"({"reopenWhenTheGameEnds":1})", with(false, false, false)},
        ValueCase{"KeptInTray", R"({"keepRunningInTray":true})", keptInTray(true)},
        ValueCase{"KeptInTrayAsTextIsNotASwitch", R"({"keepRunningInTray":"yes"})", keptInTray(false)},
        ValueCase{"AlertsSortedHighestFirstWithoutRepeats", R"({"lowBatteryAlerts":[5,30,5,15]})",
                  with(false, false, false, {30, 15, 5})},
        ValueCase{"NoAlerts", R"({"lowBatteryAlerts":[]})", with(false, false, false, {})},
        ValueCase{"AlertBoundsAreTaken", R"({"lowBatteryAlerts":[1,100]})", with(false, false, false, {100, 1})},
        ValueCase{"WholeFloatIsTaken", R"({"lowBatteryAlerts":[25.0]})", with(false, false, false, {25})},
        ValueCase{"ZeroPercentIsRefused", R"({"lowBatteryAlerts":[0,10]})", with(false, false, false)},
        ValueCase{"OverAHundredIsRefused", R"({"lowBatteryAlerts":[101]})", with(false, false, false)},
        ValueCase{"FractionIsRefused", R"({"lowBatteryAlerts":[12.5]})", with(false, false, false)},
        ValueCase{"NegativeIsRefused", R"({"lowBatteryAlerts":[-5]})", with(false, false, false)},
        ValueCase{"HugeNumberIsRefused", R"({"lowBatteryAlerts":[1e300]})", with(false, false, false)},
        ValueCase{"TextIsRefused", R"({"lowBatteryAlerts":["20"]})", with(false, false, false)},
        ValueCase{"NotAListIsRefused", R"({"lowBatteryAlerts":20})", with(false, false, false)},
        ValueCase{"BadAlertsLeaveTheSwitches", R"({"lowBatteryAlerts":null,"startOverlayWithAGame":true})",
                  with(false, true, false)},
        ValueCase{"PowerSaverProfile", R"({"gamePowerProfile":"power-saver"})", withProfile("power-saver")},
        ValueCase{"BalancedProfile", R"({"gamePowerProfile":"balanced"})", withProfile("balanced")},
        ValueCase{"PerformanceProfile", R"({"gamePowerProfile":"performance"})", withProfile("performance")},
        ValueCase{"EmptyProfileLeavesIt", R"({"gamePowerProfile":""})", withProfile("")},
        ValueCase{"UnknownProfileLeavesIt", R"({"gamePowerProfile":"turbo"})", withProfile("")},
        ValueCase{"ProfileNamesKeepTheirCase", R"({"gamePowerProfile":"Performance"})", withProfile("")},
        ValueCase{"ProfileThatIsNotTextLeavesIt", R"({"gamePowerProfile":true})", withProfile("")}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct BrokenCase {
    const char* name;
    const char* content;
};

class BrokenSettings : public SettingsFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSettings, ReadsAsTheDefaultsWithANoticeAndNoWrite) {
    file() = GetParam().content;
    const auto got = read();
    EXPECT_EQ(got.settings, Settings{});
    ASSERT_TRUE(got.notice);
    EXPECT_EQ(got.notice->parts.at(0).key, "notice settings broken");
    EXPECT_NE(fp.console.outText().find(kSettingsPath), std::string::npos) << fp.console.outText();
    EXPECT_EQ(fp.files.writes, 0);
    EXPECT_EQ(file(), GetParam().content);
}

TEST_P(BrokenSettings, FirstWriteBacksTheContentUpThenStartsFromTheDefaults) {
    file() = GetParam().content;
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) { s.startOverlayWithAGame = true; }));
    EXPECT_EQ(fp.files.files[std::string(kSettingsPath) + ".bak"], GetParam().content);
    EXPECT_EQ(read().settings, with(false, true, false));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSettings,
                         ::testing::Values(BrokenCase{"CutShort", R"({"optimizeWhenAGameStarts":tr)"},
                                           BrokenCase{"AList", "[true]"}, BrokenCase{"Null", "null"},
                                           BrokenCase{"Blanks", " \n"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SettingsFileTest, ABackupNeverReplacesAnEarlierOne) {
    fp.files.files[std::string(kSettingsPath) + ".bak"] = "older broken content";
    file() = "newer broken content";
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings&) {}));
    EXPECT_EQ(fp.files.files[std::string(kSettingsPath) + ".bak"], "older broken content");
    EXPECT_EQ(fp.files.files[std::string(kSettingsPath) + ".bak.1"], "newer broken content");
}

TEST_F(SettingsFileTest, FailedBackupLeavesTheBrokenFileInPlace) {
    file() = "not json";
    fp.files.unwritable[std::string(kSettingsPath) + ".bak"] = "permission denied";
    EXPECT_EQ(updateSettings(fp.ports(), [](Settings& s) { s.reopenWhenTheGameEnds = true; }),
              Error("permission denied"));
    EXPECT_EQ(file(), "not json");
}

TEST_F(SettingsFileTest, UnreadableFileIsTheDefaultsWithANoticeAndIsNeverReplaced) {
    file() = R"({"reopenWhenTheGameEnds":true})";
    fp.files.unreadable[kSettingsPath] = "permission denied";
    const auto got = read();
    EXPECT_EQ(got.settings, Settings{});
    ASSERT_TRUE(got.notice);
    EXPECT_EQ(got.notice->parts.at(0).key, "notice settings unreadable");
    EXPECT_EQ(got.notice->parts.at(0).detail, "permission denied");
    EXPECT_EQ(updateSettings(fp.ports(), [](Settings& s) { s.startOverlayWithAGame = true; }),
              Error("permission denied"));
    EXPECT_EQ(fp.files.writes, 0);
}

TEST_F(SettingsFileTest, WriteKeepsUnknownKeysAndWritesEveryKnownOne) {
    file() = R"({"theme":"dark","window":{"x":3},"reopenWhenTheGameEnds":true})";
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) { s.optimizeWhenAGameStarts = true; }));
    EXPECT_EQ(file(), R"({"gamePowerProfile":"","keepRunningInTray":false,"lowBatteryAlerts":[20,10,5],)"
                      R"("optimizeWhenAGameStarts":true,"reopenWhenTheGameEnds":true,)"
                      R"("startOverlayWithAGame":false,"theme":"dark","window":{"x":3}})");
}

TEST_F(SettingsFileTest, WriteReadsTheFileAfreshSoAnotherWritersChangeStays) {
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) { s.lowBatteryAlerts = {40}; }));
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) { s.startOverlayWithAGame = true; }));
    EXPECT_EQ(read().settings, with(false, true, false, {40}));
}

TEST_F(SettingsFileTest, WriteCleansTheAlertListOrRefusesIt) {
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) { s.lowBatteryAlerts = {10, 50, 10}; }));
    EXPECT_EQ(read().settings.lowBatteryAlerts, (std::vector<int>{50, 10}));
    ASSERT_FALSE(updateSettings(fp.ports(), [](Settings& s) { s.lowBatteryAlerts = {0, 50}; }));
    EXPECT_EQ(read().settings.lowBatteryAlerts, (std::vector<int>{20, 10, 5}));
}

TEST_F(SettingsFileTest, FailedWriteIsReturned) {
    fp.files.unwritable[kSettingsPath] = "disk full";
    EXPECT_EQ(updateSettings(fp.ports(), [](Settings&) {}), Error("disk full"));
}

}  // namespace
}  // namespace quorvane
