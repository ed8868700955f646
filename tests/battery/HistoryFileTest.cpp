// The battery history file's lines: what is written, and what a reader keeps of a file
// that a crash, a clock or another version may have left behind.
#include <gtest/gtest.h>

#include "BatteryHistory/HistoryFile.hpp"

namespace quorvane {
namespace {

// The timestamps written out in the texts below are fixed distances from this time: 1798621447 is
// 60 s before it, 1798621567 is 60 s after, 1798625107 is an hour after. Changing it means
// changing those literals too.
constexpr std::int64_t kNow = 1798621507;

TEST(HistoryFile, WritesOneTabSeparatedLinePerSample) {
    // The state is written as its number, from -1 for Undefined to 4 for Discharging. A charge or
    // power that is not finite becomes 0.00, so the line still has four numeric fields. The power
    // limit takes in its end: -1000 W is written as it is, while -1000.5 W becomes 0.00.
    const std::pair<HistorySample, const char*> cases[] = {
        {{kNow, 75.25f, -12.5f, BatteryState::Discharging}, "1798621507\t75.25\t-12.50\t4\n"},
        {{kNow, 100, 0, BatteryState::Full}, "1798621507\t100.00\t0.00\t2\n"},
        {{kNow, 3.333f, 45.678f, BatteryState::Charging}, "1798621507\t3.33\t45.68\t3\n"},
        {{kNow, 50, 0, BatteryState::Undefined}, "1798621507\t50.00\t0.00\t-1\n"},
        {{kNow, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), BatteryState::Unknown},
         "1798621507\t0.00\t0.00\t0\n"},
        // A power no battery has is not reported; a charge is written in full, however long.
        {{kNow, 50, 3.0e38f, BatteryState::Charging}, "1798621507\t50.00\t0.00\t3\n"},
        {{kNow, 50, -1000.5f, BatteryState::Discharging}, "1798621507\t50.00\t0.00\t4\n"},
        {{kNow, 50, -1000, BatteryState::Discharging}, "1798621507\t50.00\t-1000.00\t4\n"},
        {{kNow, 1.0e20f, 0, BatteryState::Full}, "1798621507\t100000002004087734272.00\t0.00\t2\n"},
    };
    // The expected line includes its line end, which the reader needs to tell a whole line from a
    // cut one.
    for (const auto& [sample, line] : cases) EXPECT_EQ(formatSample(sample), line);
    EXPECT_EQ(historyFilePath(0), "logs/batteryHistory0.tsv");
    EXPECT_EQ(historyFilePath(1), "logs/batteryHistory1.tsv");
}

TEST(HistoryFile, ReadsBackWhatItWrites) {
    // These figures survive two decimals unchanged, so the samples can be compared for equality. A
    // charge of 3.333 would come back as 3.33 and fail.
    const std::vector<HistorySample> samples = {
        {kNow - 120, 80, -10.25f, BatteryState::Discharging},
        {kNow - 60, 79.5f, -9.75f, BatteryState::Discharging},
        {kNow, 79.5f, 30, BatteryState::Charging},
    };
    const ParsedHistory parsed = parseHistory(formatHistory(samples), kNow);
    EXPECT_EQ(parsed.samples, samples);
    EXPECT_EQ(parsed.malformed + parsed.expired + parsed.future, 0u);
    EXPECT_FALSE(parsed.cutShort);
}

// The counts and the flag follow the kept samples by position, so `{goodSample}, 0, 1` means no
// malformed line and one expired.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<HistorySample> kept;
    std::size_t malformed = 0, expired = 0, future = 0;
    bool cutShort = false;
};

TEST(HistoryFile, KeepsEveryWholeLineAndOnlyThose) {
    // This line lies one minute before kNow, well inside the kept time. Cases put it before or
    // after a bad line to show that the damage does not spread to its neighbours.
    const std::string good = "1798621447\t80.00\t-10.00\t4\n";
    const HistorySample goodSample{1798621447, 80, -10, BatteryState::Discharging};
    // A last line without its line end sets cutShort and is not counted as malformed, even when
    // its four fields look complete. Inside the file a broken line is counted and skipped. An
    // unknown state number still makes a sample, with state Unknown, but a bare "-" is no number
    // and spoils the line. Two equal lines give two samples: nothing is merged.
    const ReadCase cases[] = {
        {"an empty file", "", {}},
        {"comments and blank lines", std::string(kHistoryFileHeader) + "\n# note\n" + good, {goodSample}},
        {"an append cut short after the power", good + "1798621507\t79.00\t-10.0", {goodSample}, 0, 0, 0, true},
        {"an append cut short right before its line end",
         good + "1798621507\t79.00\t-10.00\t4",
         {goodSample},
         0,
         0,
         0,
         true},
        // After a cut the next run starts on a fresh line: the cut piece is one bad line.
        {"a healed cut", good + "1798621507\t79.0\n" + good, {goodSample, goodSample}, 1},
        {"a cut state code", "1798621507\t79.00\t-10.00\t-\n" + good, {goodSample}, 1},
        {"a line from the future", good + "1798625107\t50.00\t1.00\t3\n", {goodSample}, 0, 0, 1},
        {"a few seconds ahead still counts",
         "1798621567\t50.00\t1.00\t3\n",
         {{1798621567, 50, 1, BatteryState::Charging}}},
        {"older than thirty days", "1796029000\t50.00\t1.00\t3\n" + good, {goodSample}, 0, 1},
        {"unknown state codes",
         "1798621447\t80.00\t-10.00\t9\n1798621448\t80.00\t-10.00\t-7\n",
         {{1798621447, 80, -10, BatteryState::Unknown}, {1798621448, 80, -10, BatteryState::Unknown}}},
        {"Windows line ends", "1798621447\t80.00\t-10.00\t4\r\n", {goodSample}},
        {"wrong kinds of field",
         "x\t80\t1\t3\n1798621447\tabc\t1\t3\n1798621447\t80\t1e\t3\n1798621447\t80\t1\tfull\n",
         {},
         4},
        {"too few or too many fields", "1798621447\t80\t1\n1798621447\t80\t1\t3\t7\n\t\t\t\n", {}, 3},
        {"not a number", "1798621447\tnan\t1\t3\n1798621447\t80\tinf\t3\n", {}, 2},
        {"a charge no battery has",
         "1798621447\t1e30\t1\t3\n1798621447\t-0.5\t1\t3\n1798621447\t200.01\t1\t3\n",
         {},
         3},
        {"a power no battery has reads as not reported",
         "1798621447\t80.00\t-1e30\t4\n",
         {{1798621447, 80, 0, BatteryState::Discharging}}},
        {"zero bytes a crash left behind", std::string(12, '\0') + "\n" + good, {goodSample}, 1},
        {"out of time order",
         "1798621447\t80.00\t-10.00\t4\n1798621387\t81.00\t-10.00\t4\n",
         {{1798621387, 81, -10, BatteryState::Discharging}, goodSample}},
    };
    for (const ReadCase& c : cases) {
        const ParsedHistory parsed = parseHistory(c.text, kNow);
        // The order matters in this comparison: samples come back sorted by time, even when the
        // file's lines are not.
        EXPECT_EQ(parsed.samples, c.kept) << c.name;
        EXPECT_EQ(parsed.malformed, c.malformed) << c.name;
        EXPECT_EQ(parsed.expired, c.expired) << c.name;
        EXPECT_EQ(parsed.future, c.future) << c.name;
        // Lines too far ahead are not lost: they are kept apart in `later`, as many as were
        // counted. An hour ahead goes there, while a minute ahead stays among the samples.
        EXPECT_EQ(parsed.later.size(), c.future) << c.name;
        EXPECT_EQ(parsed.cutShort, c.cutShort) << c.name;
    }
}

TEST(HistoryFile, ThirtyDaysOfOneBatteryStayUnderTwoMegabytes) {
    // One sample a minute, with a state change every ten minutes on top.
    std::vector<HistorySample> samples;
    // The first sample is exactly kHistoryKeptSeconds old and the last lies just before kNow, so
    // the loop covers the whole kept time.
    for (std::int64_t t = kNow - kHistoryKeptSeconds; t < kNow; t += 60) {
        const bool charging = (t / 600) % 2 == 0;
        samples.push_back(
            {t, 99.99f, charging ? 99.99f : -99.99f, charging ? BatteryState::Charging : BatteryState::Discharging});
        if (t % 600 == 0) samples.push_back({t, 99.99f, -199.99f, BatteryState::Discharging});
    }
    const std::string text = formatHistory(samples);
    // A minute's line takes 25 or 26 bytes here, so the 43,200 minutes of thirty days come to
    // about 1.1 MB.
    EXPECT_LT(text.size(), 2u * 1024 * 1024);
    // Equal counts also show that a sample exactly at the age limit is still kept.
    EXPECT_EQ(parseHistory(text, kNow).samples.size(), samples.size());
}

}  // namespace
}  // namespace quorvane
