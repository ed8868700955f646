// The five detail lines of the advanced page and the power figures behind them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BatteryInfo/BatteryDetailLines.hpp"
#include "Battery/BatteryFigures.hpp"

namespace quorvane {
namespace {

// The wording differs from the keys on purpose in places ("cycle count" gives "Cycles", "make and
// model" gives "Make"), so an expected line can match only if the formatter looked the word up in
// the table it was handed.
const TranslationTable kTexts({
    {"power", "Power"},
    {"power charging", "charging"},
    {"power discharging", "discharging"},
    {"cycle count", "Cycles"},
    {"make and model", "Make"},
    {"chemistry", "Chemistry"},
    {"charge limit", "Limit"},
});

// Only the state and the rate vary; the rate is the fifth member, in milliwatts. Detail is not set
// here, which the joining test relies on for a battery whose detail lines read N/A.
BatteryReading drawing(BatteryState state, double milliwatts) {
    BatteryReading r{state, 30000, 40000, 50000, milliwatts, 12, 12};
    return r;
}

TEST(PowerFigures, TakeTheirSignFromTheState) {
    struct Case {
        BatteryState state;
        double milliwatts;
        PowerFlow flow;
        double signedWatts;
    } const cases[] = {
        {BatteryState::Charging, 45000, PowerFlow::Charging, 45},
        {BatteryState::Discharging, 12000, PowerFlow::Discharging, -12},
        // Critical and not charging: still draining.
        {BatteryState::Empty, 3500, PowerFlow::Discharging, -3.5},
        {BatteryState::Full, 800, PowerFlow::Unknown, 0},
        {BatteryState::Idle, 800, PowerFlow::Unknown, 0},
        {BatteryState::Undefined, 800, PowerFlow::Unknown, 0},
        {BatteryState::Unknown, 800, PowerFlow::Unknown, 0},
    };
    // The state decides both flow and sign, while the rate itself is always passed in positive:
    // Empty at 3500 mW gives -3.5 W, and Full at 800 mW gives a signed 0.
    for (const Case& c : cases) {
        const BatteryReading r = drawing(c.state, c.milliwatts);
        EXPECT_EQ(powerFlow(r), c.flow) << static_cast<int>(c.state);
        EXPECT_DOUBLE_EQ(signedPowerWatts(r), c.signedWatts) << static_cast<int>(c.state);
        // The unsigned figure ignores the state, so the same Full reading that has a signed power
        // of 0 still yields 0.8 W here.
        EXPECT_DOUBLE_EQ(powerWatts(r), c.milliwatts / 1000) << static_cast<int>(c.state);
    }
}

TEST(DetailTexts, PowerShowsWattsAndDirectionOrNotReported) {
    // A direction is added only when the state gives one and the rate is above zero: 250 mW at
    // Full prints bare watts, and so does Discharging at 0. Zero is a valid figure, but a negative
    // or non-finite rate counts as not reported. Rounding happens after the division, so 45678 mW
    // becomes 45.678 and then 45.68.
    const std::pair<BatteryReading, const char*> cases[] = {
        {drawing(BatteryState::Discharging, 12000), "12.00 W, discharging"},
        {drawing(BatteryState::Charging, 45678), "45.68 W, charging"},
        {drawing(BatteryState::Empty, 1000), "1.00 W, discharging"},
        {drawing(BatteryState::Full, 250), "0.25 W"},
        {drawing(BatteryState::Discharging, 0), "0.00 W"},
        {drawing(BatteryState::Full, 0), "0.00 W"},
        {drawing(BatteryState::Discharging, -5), "N/A"},
        {drawing(BatteryState::Discharging, std::numeric_limits<double>::quiet_NaN()), "N/A"},
        {drawing(BatteryState::Charging, std::numeric_limits<double>::infinity()), "N/A"},
    };
    for (const auto& [reading, expected] : cases) EXPECT_EQ(formatPower(reading, kTexts), expected) << expected;
}

TEST(DetailTexts, CountsLimitsAndNames) {
    // Unlike the power, a cycle count of zero means not reported, the same as a negative or absent
    // one; 1 is the lowest count shown.
    EXPECT_EQ(formatCycleCount(321), "321");
    EXPECT_EQ(formatCycleCount(1), "1");
    EXPECT_EQ(formatCycleCount(0), "N/A");
    EXPECT_EQ(formatCycleCount(-4), "N/A");
    EXPECT_EQ(formatCycleCount(std::nullopt), "N/A");

    // The accepted range includes 100 and excludes 0, so both neighbours of the valid range are
    // tried.
    EXPECT_EQ(formatChargeLimit(80), "80%");
    EXPECT_EQ(formatChargeLimit(100), "100%");
    EXPECT_EQ(formatChargeLimit(0), "N/A");
    EXPECT_EQ(formatChargeLimit(101), "N/A");
    EXPECT_EQ(formatChargeLimit(std::nullopt), "N/A");

    // The joining blank appears only when both parts have text left after trimming. Trimming works
    // on the ends alone, so the blank inside "Cell-X 42" stays, and the bytes of accented UTF-8
    // letters must not be mistaken for control bytes.
    const std::tuple<const char*, const char*, const char*> names[] = {
        {"ACME", "Cell-X 42", "ACME Cell-X 42"},
        {"ACME", "", "ACME"},
        {"", "Cell-X", "Cell-X"},
        {"", "", "N/A"},
        // Device strings padded with blanks, a line end or control bytes.
        {"  ACME \n", "\tCell-X\x01", "ACME Cell-X"},
        {"   ", "\n", "N/A"},
        {"Société", "Zellé", "Société Zellé"},
    };
    for (const auto& [make, model, expected] : names) EXPECT_EQ(formatMakeAndModel(make, model), expected) << expected;

    EXPECT_EQ(formatChemistry("Li-ion"), "Li-ion");
    EXPECT_EQ(formatChemistry(" LiP \n"), "LiP");
    EXPECT_EQ(formatChemistry(""), "N/A");
}

TEST(DetailTexts, StartNotReportedAndJoinBatteries) {
    // Before any reading arrives each line already carries its label, so the page has a complete
    // layout from the start.
    const DetailLines initial = initialDetailLines(kTexts);
    EXPECT_EQ(initial, (DetailLines{"Power: N/A", "Cycles: N/A", "Make: N/A", "Chemistry: N/A", "Limit: N/A"}));

    BatteryReading first = drawing(BatteryState::Discharging, 12000);
    // The order is cycle count, make, model, chemistry, charge limit; make and model end up in a
    // single line.
    first.Detail = BatteryDetail{321, "ACME", "Cell-X", "Li-ion", 80};
    const BatteryReading bare = drawing(BatteryState::Charging, 0);
    EXPECT_EQ(detailLines({first}, kTexts), (DetailLines{"Power: 12.00 W, discharging", "Cycles: 321",
                                                         "Make: ACME Cell-X", "Chemistry: Li-ion", "Limit: 80%"}));
    // Each battery's text is appended to the previous one with no separator, label included. The
    // failed read in the middle adds nothing, not even N/A, whereas the battery without detail
    // adds N/A to the four lines that need it. Its rate of 0 also drops the direction although it
    // is charging.
    EXPECT_EQ(detailLines({first, std::nullopt, bare}, kTexts),
              (DetailLines{"Power: 12.00 W, dischargingPower: 0.00 W", "Cycles: 321Cycles: N/A",
                           "Make: ACME Cell-XMake: N/A", "Chemistry: Li-ionChemistry: N/A", "Limit: 80%Limit: N/A"}));
    // An empty list gives lines without labels, which is different from the initial lines with
    // their N/A.
    EXPECT_EQ(detailLines({}, kTexts), DetailLines{});
}

TEST(DetailTexts, EveryShippedLanguageHasTheNewKeys) {
    // The history keys belong to the graph rather than to the five lines, but a new key has to be
    // present in all three languages, so they are checked together here.
    const char* const keys[] = {"power",          "power charging", "power discharging", "cycle count",
                                "make and model", "chemistry",      "charge limit",      "history 6h",
                                "history 24h",    "history 7d",     "history charge",    "history power",
                                "no history yet"};
    for (const char* code : {"pt", "en", "es"}) {
        // The path starts at a source directory fixed when the test is built, so the result does
        // not depend on where the test is run from.
        std::ifstream file(std::string(QUORVANE_SOURCE_DIR) + "/src/Translations/" + code + ".json");
        std::stringstream content;
        content << file.rdbuf();
        const ParsedTranslations parsed = parseTranslationFile(content.str());
        // A file that does not parse ends the whole test here, since looking up keys in its table
        // would only add misleading failures.
        ASSERT_FALSE(parsed.error.has_value()) << code;
        // An empty text counts as lacking, so a key present with a blank translation fails as
        // well.
        for (const char* key : keys) EXPECT_FALSE(parsed.table.text(key).empty()) << code << " lacks " << key;
    }
}

}  // namespace
}  // namespace quorvane
