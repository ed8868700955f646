/*
 * Checks how raw batteries, each with a reading, a cause per failed field and perhaps a failure to
 * open, become one list with a single error text. The helpers build a complete battery and then
 * spoil it, so a case states only what went wrong. A table covers which entries survive and how
 * the error reads, and two further tests cover the values kept and the order of the batteries. A
 * battery with some failed fields keeps its entry; one with none left, or one never opened, loses
 * it.
 */
#include <gtest/gtest.h>

#include "Platform/RawBatteryList.hpp"

namespace quorvane {
namespace {

using enum BatteryField;

// No field error is set, so this battery counts as fully read. Current can be chosen so that
// batteries can be told apart in the order test.
RawBattery complete(double current = 30000) {
    RawBattery b;
    b.reading = BatteryReading{BatteryState::Discharging, current, 50000, 60000, 9000, 11.5, 11.5};
    return b;
}

// Only the causes are added; the reading keeps its values, such as the rate of 9000. A zero in the
// assembled list therefore comes from assembleBatteryList and not from the input.
RawBattery withFailedFields(std::initializer_list<std::pair<BatteryField, const char*>> failures) {
    RawBattery b = complete();
    for (const auto& [field, cause] : failures) b.fieldErrors[field] = cause;
    return b;
}

RawBattery unopened(const char* cause) {
    RawBattery b;
    b.openFailure = cause;
    return b;
}

// It was opened, yet no field can be used, which the list treats like a battery that was not
// opened.
RawBattery everyFieldFailing() {
    RawBattery b = complete();
    for (auto& e : b.fieldErrors) e = "no such file or directory";
    return b;
}

struct Case {
    const char* name;
    std::vector<RawBattery> batteries;
    // Its length is also the expected number of entries, and false marks an entry that is there
    // but empty. An empty vector means no entries at all, as when no battery gave anything.
    std::vector<bool> entryPresent;
    Error error;
};

TEST(AssembleBatteryList, GivesTheFourOutcomesAndTheirTexts) {
    // Fields are reported in a fixed order: Design, State, Full go in and State, Full, Design come
    // out. Brackets enclose the failures while at least one battery is usable. When none is, the
    // list is empty, the brackets go, and one general text replaces the separate causes, even
    // "Access is denied.".
    const Case cases[] = {
        {"no battery", {}, {}, std::nullopt},
        {"complete", {complete()}, {true}, std::nullopt},
        {"two complete", {complete(), complete()}, {true, true}, std::nullopt},
        {"unknown rate",
         {withFailedFields({{ChargeRate, "Unknown value received"}})},
         {true},
         "[{ChargeRate:Unknown value received}]"},
        {"unknown voltage",
         {withFailedFields({{DesignVoltage, "Unknown value received"}, {Voltage, "Unknown value received"}})},
         {true},
         "[{Voltage:Unknown value received DesignVoltage:Unknown value received}]"},
        {"field order",
         {withFailedFields({{Design, "d"}, {State, "s"}, {Full, "f"}})},
         {true},
         "[{State:s Full:f Design:d}]"},
        {"complete battery adds nothing",
         {complete(), withFailedFields({{Current, "EIO"}})},
         {true, true},
         "[{Current:EIO}]"},
        {"two partial",
         {withFailedFields({{Current, "a"}}), withFailedFields({{Full, "b"}})},
         {true, true},
         "[{Current:a} {Full:b}]"},
        {"one unopened",
         {complete(), unopened("BatteryTag not returned")},
         {true, false},
         "[Could not retrieve battery info: `BatteryTag not returned`]"},
        {"one with every field failed",
         {everyFieldFailing(), complete()},
         {false, true},
         "[Could not retrieve battery info: `All fields had not nil errors`]"},
        {"all unopened",
         {unopened("BatteryTag not returned"), unopened("Access is denied.")},
         {},
         "Could not retrieve battery info: `All fields had not nil errors`"},
        {"every field of every battery",
         {everyFieldFailing(), everyFieldFailing()},
         {},
         "Could not retrieve battery info: `All fields had not nil errors`"},
    };
    for (const auto& c : cases) {
        const BatteryList list = assembleBatteryList(c.batteries);
        EXPECT_EQ(list.error, c.error) << c.name;
        // Must stop the test on a mismatch, because the loop below indexes the readings by the
        // expected length.
        ASSERT_EQ(list.readings.size(), c.entryPresent.size()) << c.name;
        for (std::size_t i = 0; i < c.entryPresent.size(); ++i)
            EXPECT_EQ(list.readings[i].has_value(), c.entryPresent[i]) << c.name << " entry " << i;
    }
}

TEST(AssembleBatteryList, FailedFieldsHoldZeroAndTheRestIsKept) {
    // The raw battery held 9000 and 11.5 in the failed rate and voltage; they come out as 0 and
    // the state as Unknown. DesignVoltage keeps its 11.5, so a failed Voltage does not take it
    // along.
    const BatteryList list = assembleBatteryList(
        {withFailedFields({{State, "s"}, {ChargeRate, "Unknown value received"}, {Voltage, "v"}})});
    ASSERT_EQ(list.readings.size(), 1u);
    ASSERT_TRUE(list.readings[0].has_value());
    const BatteryReading& r = *list.readings[0];
    EXPECT_EQ(r.State, BatteryState::Unknown);
    EXPECT_EQ(r.ChargeRate, 0);
    EXPECT_EQ(r.Voltage, 0);
    EXPECT_EQ(r.Current, 30000);
    EXPECT_EQ(r.Full, 50000);
    EXPECT_EQ(r.Design, 60000);
    EXPECT_EQ(r.DesignVoltage, 11.5);
}

TEST(AssembleBatteryList, KeepsTheEnumerationOrder) {
    const BatteryList list = assembleBatteryList({complete(1000), complete(2000), complete(3000)});
    ASSERT_EQ(list.readings.size(), 3u);
    EXPECT_EQ(list.readings[0]->Current, 1000);
    EXPECT_EQ(list.readings[1]->Current, 2000);
    EXPECT_EQ(list.readings[2]->Current, 3000);
}

}  // namespace
}  // namespace quorvane
