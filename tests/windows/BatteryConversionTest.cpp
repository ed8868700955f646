#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BatteryInfo/BatteryInfoTexts.hpp"
#include "Battery/BatteryFigures.hpp"
#include "Platform/RawBatteryList.hpp"
#include "Platform/Windows/BatteryConversion.hpp"

namespace quorvane::windows {
namespace {

// A healthy battery as a driver reports it: 30 Wh of 50, 11.4 V, 12 W out.
BatteryQueries recorded(BatteryStatusRecord status = {kDischarging, 30000, 11400, -12000}) {
    BatteryQueries queries;
    queries.information = Result<BatteryInformationRecord>::success(
        {50000, 57000, BatteryInformationRecord::kSystemBattery, 321, {'L', 'I', 'O', 'N'}});
    queries.manufacturer = "Sunwoda ";
    queries.deviceName = "5B10W13975";
    queries.status = Result<BatteryStatusRecord>::success(status);
    return queries;
}

struct FlagCase {
    const char* what;
    std::uint32_t powerState;
    BatteryState expected;
    // The discharging flag as the reading keeps it, whatever the state's name.
    bool discharging = false;
};

// Whether the reading says external power is connected, whatever else is set.
TEST(BatteryConversion, KeepsTheOnLineFlagBesideTheState) {
    const std::pair<std::uint32_t, bool> cases[] = {
        {kPowerOnLine | kDischarging, true}, {kDischarging, false}, {kPowerOnLine, true}, {kCharging, false},
        {kPowerOnLine | kCharging, true},
    };
    for (const auto& [flags, online] : cases)
        EXPECT_EQ(toRawBattery(recorded({flags, 30000, 11400, -5000})).reading.PowerOnline, online) << flags;
}

class PowerFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(PowerFlags, FirstSetFlagInPrecedenceOrderGivesTheState) {
    const FlagCase& c = GetParam();
    RawBattery raw = toRawBattery(recorded({c.powerState, 30000, 11400, 5000}));
    EXPECT_EQ(raw.reading.State, c.expected) << c.what;
    EXPECT_EQ(raw.reading.Discharging, c.discharging) << c.what;
    EXPECT_FALSE(raw.fieldErrors[BatteryField::State]) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PowerFlags,
    ::testing::Values(
        FlagCase{"no flag", 0, BatteryState::Undefined}, FlagCase{"on line", kPowerOnLine, BatteryState::Full},
        FlagCase{"discharging", kDischarging, BatteryState::Discharging, true},
        FlagCase{"charging", kCharging, BatteryState::Charging}, FlagCase{"critical", kCritical, BatteryState::Empty},
        FlagCase{"charging wins over every other flag", kCharging | kCritical | kDischarging | kPowerOnLine,
                 BatteryState::Charging},
        FlagCase{"critical wins over discharging", kCritical | kDischarging, BatteryState::Empty, true},
        FlagCase{"critical wins over on line", kCritical | kPowerOnLine, BatteryState::Empty},
        FlagCase{"discharging wins over on line", kDischarging | kPowerOnLine, BatteryState::Discharging, true},
        FlagCase{"unknown high bits are ignored", 0x100 | kPowerOnLine, BatteryState::Full}));

TEST(BatteryConversion, ConvertsUnitsAndTakesTheRateMagnitude) {
    RawBattery raw = toRawBattery(recorded());
    EXPECT_FALSE(raw.openFailure);
    for (const Error& e : raw.fieldErrors) EXPECT_FALSE(e);
    EXPECT_EQ(raw.reading.State, BatteryState::Discharging);
    EXPECT_DOUBLE_EQ(raw.reading.Current, 30000);
    EXPECT_DOUBLE_EQ(raw.reading.Full, 50000);
    EXPECT_DOUBLE_EQ(raw.reading.Design, 57000);
    EXPECT_DOUBLE_EQ(raw.reading.ChargeRate, 12000);
    EXPECT_DOUBLE_EQ(raw.reading.Voltage, 11.4);
    EXPECT_DOUBLE_EQ(raw.reading.DesignVoltage, 11.4);
}

TEST(BatteryConversion, ExtremeRatesKeepTheirMagnitude) {
    EXPECT_DOUBLE_EQ(toRawBattery(recorded({kCharging, 1, 1, INT32_MIN + 1})).reading.ChargeRate, 2147483647.0);
    EXPECT_DOUBLE_EQ(toRawBattery(recorded({kCharging, 1, 1, INT32_MAX})).reading.ChargeRate, 2147483647.0);
    EXPECT_DOUBLE_EQ(toRawBattery(recorded({kCharging, 0xFFFFFFFEu, 1, 0})).reading.Current, 4294967294.0);
}

struct UnknownCase {
    const char* what;
    BatteryStatusRecord status;
    std::vector<BatteryField> failedFields;
    const char* errorText;
};

class UnknownMarkers : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownMarkers, GiveZeroAndUnknownValueReceived) {
    const UnknownCase& c = GetParam();
    RawBattery raw = toRawBattery(recorded(c.status));
    for (std::size_t i = 0; i < kBatteryFieldCount; ++i) {
        const auto field = static_cast<BatteryField>(i);
        const bool failed = std::find(c.failedFields.begin(), c.failedFields.end(), field) != c.failedFields.end();
        EXPECT_EQ(raw.fieldErrors[field], failed ? Error(kUnknownValueText) : std::nullopt)
            << c.what << " " << kBatteryFieldNames[i];
    }
    BatteryList list = assembleBatteryList({raw});
    ASSERT_EQ(list.readings.size(), 1u) << c.what;
    ASSERT_TRUE(list.readings[0]) << c.what;
    EXPECT_EQ(list.error, Error(c.errorText)) << c.what;
    const BatteryReading& reading = *list.readings[0];
    for (double figure : {reading.Current, reading.ChargeRate, reading.Voltage, reading.DesignVoltage})
        EXPECT_TRUE(figure == 0 || figure > 1) << c.what << ": unknown marker leaked into " << figure;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnknownMarkers,
    ::testing::Values(UnknownCase{"capacity",
                                  {kDischarging, kUnknownCapacity, 11400, -9000},
                                  {BatteryField::Current},
                                  "[{Current:Unknown value received}]"},
                      UnknownCase{"voltage",
                                  {kDischarging, 30000, kUnknownVoltage, -9000},
                                  {BatteryField::Voltage, BatteryField::DesignVoltage},
                                  "[{Voltage:Unknown value received DesignVoltage:Unknown value received}]"}));

// Drivers drop the rate while no current flows: the battery is still read, with a rate of
// 0 at rest on line, and with no rate (its times not available) while current may flow.
TEST(BatteryConversion, AnUnknownRateIsNoFailure) {
    struct Case {
        const char* what;
        std::uint32_t powerState;
        bool rateReported;
    };
    const Case cases[] = {
        {"on line, neither charging nor discharging", kPowerOnLine, true},
        {"discharging", kDischarging, false},
        {"charging on line", kPowerOnLine | kCharging, false},
        {"on line but discharging", kPowerOnLine | kDischarging, false},
    };
    for (const Case& c : cases) {
        const BatteryList list = assembleBatteryList(
            {toRawBattery(recorded({c.powerState, 30000, 11400, kUnknownRate}))});
        EXPECT_FALSE(list.error.has_value()) << c.what << ": " << list.error.value_or("");
        ASSERT_EQ(list.readings.size(), 1u) << c.what;
        ASSERT_TRUE(list.readings[0]) << c.what;
        EXPECT_DOUBLE_EQ(list.readings[0]->ChargeRate, 0) << c.what;
        EXPECT_EQ(list.readings[0]->RateReported, c.rateReported) << c.what;
        EXPECT_DOUBLE_EQ(list.readings[0]->Current, 30000) << c.what;
    }
}

TEST(BatteryConversion, UnknownMarkersAreComparedBeforeArithmetic) {
    RawBattery raw = toRawBattery(recorded({kDischarging, kUnknownCapacity, kUnknownVoltage, kUnknownRate}));
    EXPECT_DOUBLE_EQ(raw.reading.Current, 0);
    EXPECT_DOUBLE_EQ(raw.reading.ChargeRate, 0);
    EXPECT_DOUBLE_EQ(raw.reading.Voltage, 0);
    EXPECT_DOUBLE_EQ(raw.reading.DesignVoltage, 0);
    EXPECT_DOUBLE_EQ(raw.reading.Full, 50000);
}

TEST(BatteryConversion, FailedQueriesMarkTheirFieldsWithTheSystemText) {
    BatteryQueries queries = recorded();
    queries.status = Result<BatteryStatusRecord>::failure("The device is not ready.");
    RawBattery raw = toRawBattery(queries);
    EXPECT_EQ(raw.reading.State, BatteryState::Unknown);
    EXPECT_FALSE(raw.fieldErrors[BatteryField::Full]);
    EXPECT_FALSE(raw.fieldErrors[BatteryField::Design]);
    for (BatteryField field : {BatteryField::State, BatteryField::Current, BatteryField::ChargeRate,
                               BatteryField::Voltage, BatteryField::DesignVoltage})
        EXPECT_EQ(raw.fieldErrors[field], Error("The device is not ready."));

    queries = recorded();
    queries.information = Result<BatteryInformationRecord>::failure("Incorrect function.");
    raw = toRawBattery(queries);
    EXPECT_EQ(raw.fieldErrors[BatteryField::Full], Error("Incorrect function."));
    EXPECT_EQ(raw.fieldErrors[BatteryField::Design], Error("Incorrect function."));
    EXPECT_DOUBLE_EQ(raw.reading.Full, 0);
    EXPECT_DOUBLE_EQ(raw.reading.Current, 30000);
}

TEST(BatteryConversion, BothQueriesFailingCountsAsAllFieldsFailed) {
    BatteryQueries queries;
    queries.information = Result<BatteryInformationRecord>::failure("Incorrect function.");
    queries.status = Result<BatteryStatusRecord>::failure("Incorrect function.");
    BatteryList list = assembleBatteryList({toRawBattery(queries)});
    EXPECT_TRUE(list.readings.empty());
    EXPECT_EQ(list.error, Error("Could not retrieve battery info: `All fields had not nil errors`"));
}

TEST(BatteryConversion, TwoBatteriesWithOneMissingItsTagGiveTheBracketedText) {
    BatteryQueries noTag;
    noTag.openFailure = kNoBatteryTagText;
    BatteryList list = assembleBatteryList({toRawBattery(recorded()), toRawBattery(noTag)});
    ASSERT_EQ(list.readings.size(), 2u);
    ASSERT_TRUE(list.readings[0]);
    EXPECT_DOUBLE_EQ(list.readings[0]->Current, 30000);
    EXPECT_FALSE(list.readings[1]);
    EXPECT_EQ(list.error, Error("[Could not retrieve battery info: `BatteryTag not returned`]"));
}

TEST(BatteryConversion, AnOpenFailureIgnoresTheUnusedQueries) {
    BatteryQueries queries = recorded();
    queries.openFailure = "Access is denied.";
    RawBattery raw = toRawBattery(queries);
    EXPECT_EQ(raw.openFailure, Error("Access is denied."));
    EXPECT_DOUBLE_EQ(raw.reading.Current, 0);
}

using Info = BatteryInformationRecord;

struct CapabilityCase {
    const char* what;
    std::uint32_t capabilities;
    bool counts;
};

class Capabilities : public ::testing::TestWithParam<CapabilityCase> {};

TEST_P(Capabilities, OnlyABatteryThatPowersTheSystemCounts) {
    const CapabilityCase& c = GetParam();
    BatteryQueries queries = recorded();
    queries.information.value.Capabilities = c.capabilities;
    EXPECT_EQ(isSystemBattery(queries), c.counts) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Capabilities,
    ::testing::Values(CapabilityCase{"system battery", Info::kSystemBattery, true},
                      CapabilityCase{"system battery in relative units", Info::kSystemBattery | Info::kCapacityRelative,
                                     true},
                      CapabilityCase{"UPS", 0, false},
                      CapabilityCase{"short-term supply", Info::kSystemBattery | Info::kIsShortTerm, false},
                      CapabilityCase{"short-term without the system flag", Info::kIsShortTerm, false}));

TEST(BatteryConversion, ABatteryWhoseKindIsUnknownCountsSoItsFailureIsSeen) {
    BatteryQueries noInformation = recorded();
    noInformation.information = Result<BatteryInformationRecord>::failure("Incorrect function.");
    noInformation.information.value.Capabilities = 0;
    EXPECT_TRUE(isSystemBattery(noInformation));
    BatteryQueries unopened;
    unopened.openFailure = "Access is denied.";
    EXPECT_TRUE(isSystemBattery(unopened));
}

// A gauge in relative units: Capacity over FullChargedCapacity is the charge, Rate in
// those units per hour gives the times, and nothing in mWh, mAh, mA or against the design
// can be known.
struct RelativeCase {
    const char* what;
    BatteryStatusRecord status;
    std::uint32_t fullCharged;
    const char* charge;
    const char* time;
};

class RelativeCapacity : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeCapacity, ChargeAndTimesFromTheRatiosOnlyTheEnergiesAndCurrentsAreNotReported) {
    const RelativeCase& c = GetParam();
    BatteryQueries queries = recorded(c.status);
    queries.information.value.Capabilities = Info::kSystemBattery | Info::kCapacityRelative;
    queries.information.value.FullChargedCapacity = c.fullCharged;
    queries.information.value.DesignedCapacity = 100;
    BatteryList list = assembleBatteryList({toRawBattery(queries)});
    ASSERT_EQ(list.readings.size(), 1u);
    ASSERT_TRUE(list.readings[0]);
    const bool voltageKnown = c.status.Voltage != kUnknownVoltage;
    EXPECT_EQ(list.error.has_value(), !voltageKnown) << c.what << ": " << list.error.value_or("");
    const BatteryReading& reading = *list.readings[0];
    EXPECT_TRUE(reading.RelativeCapacity);
    EXPECT_EQ(formatFixed2(chargePercentage(reading), "%"), c.charge) << c.what;
    const double hours = isDischarging(reading) ? batteryTimeLeft(reading) : batteryTimeToFull(reading);
    EXPECT_EQ(formatHoursMinutes(hours), c.time) << c.what;

    const TranslationTable noKeys;
    const InfoLines lines = infoLines(list.readings, noKeys);
    // health, the three energies, the three capacities and the charge current
    for (std::size_t line : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 11u})
        EXPECT_TRUE(lines[line].ends_with(": N/A")) << c.what << ": " << lines[line];
    EXPECT_EQ(lines[10], voltageKnown ? ": 11.40 V" : ": 0.00 V") << c.what;
    EXPECT_EQ(formatFixed2(powerWatts(reading)), "N/A") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RelativeCapacity,
    ::testing::Values(RelativeCase{"discharging", {kDischarging, 60, 11400, -20}, 80, "75.00%", "3 h 0 min"},
                      RelativeCase{"charging", {kCharging | kPowerOnLine, 60, 11400, 40}, 80, "75.00%", "0 h 30 min"},
                      RelativeCase{"full on line, no current", {kPowerOnLine, 100, 11400, 0}, 100, "100.00%", "N/A"},
                      RelativeCase{
                          "a gauge in per mille", {kDischarging, 450, 11400, -300}, 900, "50.00%", "1 h 30 min"},
                      RelativeCase{"unknown voltage leaves the times alone",
                                   {kDischarging, 60, kUnknownVoltage, -20},
                                   80,
                                   "75.00%",
                                   "3 h 0 min"}));

TEST(BatteryConversion, AnMWhBatteryIsNotRelative) { EXPECT_FALSE(toRawBattery(recorded()).reading.RelativeCapacity); }

struct TagCase {
    const char* what;
    TagReply reply;
    TagOutcome outcome;
};

class TagOutcomes : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagOutcomes, OnlyAZeroTagOrFileNotFoundMeansNoBattery) {
    const TagCase& c = GetParam();
    EXPECT_EQ(tagOutcome(c.reply), c.outcome) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, TagOutcomes,
                         ::testing::Values(TagCase{"a tag", {true, 7, 0}, TagOutcome::Tagged},
                                           TagCase{"a zero tag", {true, 0, 0}, TagOutcome::NoBattery},
                                           TagCase{"file not found", {false, 0, 2}, TagOutcome::NoBattery},
                                           TagCase{"access denied", {false, 0, 5}, TagOutcome::Failed},
                                           TagCase{"device not ready", {false, 0, 21}, TagOutcome::Failed},
                                           TagCase{"invalid function", {false, 0, 1}, TagOutcome::Failed}));

struct ChemistryCase {
    std::array<unsigned char, 4> code;
    const char* name;
};

class Chemistry : public ::testing::TestWithParam<ChemistryCase> {};

TEST_P(Chemistry, CodesBecomeNames) {
    const ChemistryCase& c = GetParam();
    EXPECT_EQ(chemistryName(c.code), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Chemistry,
    ::testing::Values(ChemistryCase{{'L', 'I', 'O', 'N'}, "Li-ion"}, ChemistryCase{{'L', 'i', '-', 'I'}, "Li-ion"},
                      ChemistryCase{{'l', 'i', 'o', 'n'}, "Li-ion"}, ChemistryCase{{'L', 'i', 'P', 0}, "Li-poly"},
                      ChemistryCase{{'L', 'i', 'P', ' '}, "Li-poly"}, ChemistryCase{{'N', 'i', 'M', 'H'}, "NiMH"},
                      ChemistryCase{{'N', 'i', 'C', 'd'}, "NiCd"}, ChemistryCase{{'N', 'i', 'Z', 'n'}, "NiZn"},
                      ChemistryCase{{'P', 'b', 'A', 'c'}, "Lead-acid"},
                      ChemistryCase{{'R', 'A', 'M', 0}, "Alkaline-manganese"},
                      ChemistryCase{{'L', 'i', 'F', 'e'}, "LiFe"}, ChemistryCase{{0, 0, 0, 0}, ""},
                      ChemistryCase{{' ', ' ', ' ', ' '}, ""}, ChemistryCase{{0xFF, 'A', 'B', 'C'}, ""},
                      ChemistryCase{{'A', 0x07, 'B', 'C'}, ""}));

TEST(BatteryConversion, DetailCarriesCyclesMakeModelAndChemistry) {
    const BatteryDetail detail = toRawBattery(recorded()).reading.Detail;
    EXPECT_EQ(detail.CycleCount, std::optional<std::int64_t>(321));
    EXPECT_EQ(detail.Manufacturer, "Sunwoda");
    EXPECT_EQ(detail.Model, "5B10W13975");
    EXPECT_EQ(detail.Chemistry, "Li-ion");
    EXPECT_EQ(detail.ChargeLimitPercent, std::nullopt);
}

TEST(BatteryConversion, DetailThatIsNotReportedIsEmptyAndNeverAFailedField) {
    BatteryQueries queries = recorded();
    queries.information.value.CycleCount = 0;
    queries.manufacturer = "  ";
    queries.deviceName.clear();
    RawBattery raw = toRawBattery(queries);
    EXPECT_EQ(raw.reading.Detail.CycleCount, std::nullopt);
    EXPECT_EQ(raw.reading.Detail.Manufacturer, "");
    EXPECT_EQ(raw.reading.Detail.Model, "");
    for (const Error& e : raw.fieldErrors) EXPECT_FALSE(e);

    queries.information = Result<BatteryInformationRecord>::failure("Incorrect function.");
    queries.information.value.CycleCount = 99;
    raw = toRawBattery(queries);
    EXPECT_EQ(raw.reading.Detail.CycleCount, std::nullopt);
    EXPECT_EQ(raw.reading.Detail.Chemistry, "");
}

TEST(BatteryConversion, DriverTextEndsAtTheFirstNulWithinTheBytesReturned) {
    const char16_t buffer[] = u"DELL 0RJ40\0junk";
    EXPECT_EQ(driverText(buffer, sizeof buffer), u"DELL 0RJ40");
    EXPECT_EQ(driverText(buffer, 8), u"DELL");
    EXPECT_EQ(driverText(buffer, 9), u"DELL");  // an odd byte is no character
    EXPECT_EQ(driverText(buffer, 0), u"");
}

}  // namespace
}  // namespace quorvane::windows
