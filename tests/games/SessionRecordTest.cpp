/*
 * Covers a game session from battery readings to the rows of the table. Snapshots at the start and
 * end give the energy drawn and its average, a record of these becomes one tab-separated line, and
 * appended lines are parsed back and shown newest first. Much of it guards the file format: names
 * with separators, older lines with fewer fields, impossible times, and lines cut short by an
 * append that did not finish. What is written must read back equal, and a damaged line must be
 * dropped without harm to its neighbours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "GameSessions/SessionEnergy.hpp"
#include "GameSessions/SessionRecord.hpp"
#include "GameSessions/SessionTable.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

// Energies are in mWh while the expected figures are in Wh, so a fall of 1000 here is 1 Wh drawn.
BatteryReading battery(double currentMWh, double fullMWh, BatteryState state = BatteryState::Discharging) {
    BatteryReading reading;
    reading.State = state;
    reading.Current = currentMWh;
    reading.Full = fullMWh;
    reading.Voltage = 12;
    return reading;
}

BatteryList batteries(std::vector<std::optional<BatteryReading>> readings) {
    return BatteryList{std::move(readings), {}};
}

struct EnergyCase {
    const char* name;
    BatteryList atStart;
    BatteryList atEnd;
    std::int64_t seconds;
    double energyWh;
    double averageW;
    double chargeAtStart;
    double chargeAtEnd;
};

class SessionArithmetic : public ::testing::TestWithParam<EnergyCase> {};

// The charge comes from each snapshot alone, the energy from the two together. A battery missing
// at one end can therefore count in one percentage and still be left out of the energy.
TEST_P(SessionArithmetic, GivesTheEnergyDrawnAndItsAverage) {
    const auto& c = GetParam();
    const BatterySnapshot start = snapshotBatteries(c.atStart);
    const BatterySnapshot end = snapshotBatteries(c.atEnd);
    const SessionFigures figures = sessionFigures(start, end, c.seconds);
    EXPECT_NEAR(figures.energyWh, c.energyWh, 1e-9);
    EXPECT_NEAR(figures.averageW, c.averageW, 1e-9);
    EXPECT_NEAR(start.chargePercent, c.chargeAtStart, 1e-9);
    EXPECT_NEAR(end.chargePercent, c.chargeAtEnd, 1e-9);
}

// Two batteries falling by 5000 and 7000 mWh draw 12 Wh, which over half an hour is 24 W. Falls
// and rises are netted before the floor at zero: 2000 down and 4000 up draw nothing, not 2 Wh. A
// battery not readable at both ends adds no energy, yet the one that appears at the end still
// counts there: 32000 of 80000 mWh is 40 %. A reading of 0 at the end is not taken for 30 Wh
// drawn. With 0 seconds the average is 0 instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionArithmetic,
    ::testing::Values(EnergyCase{"OneBatteryForAnHour", batteries({battery(40000, 50000)}),
                                 batteries({battery(21800, 50000)}), 3600, 18.2, 18.2, 80, 43.6},
                      EnergyCase{"TwoBatteriesAreSummed", batteries({battery(30000, 40000), battery(20000, 40000)}),
                                 batteries({battery(25000, 40000), battery(13000, 40000)}), 1800, 12, 24, 62.5, 47.5},
                      EnergyCase{"ChargingDrawsNothing", batteries({battery(20000, 50000, BatteryState::Charging)}),
                                 batteries({battery(30000, 50000, BatteryState::Charging)}), 600, 0, 0, 40, 60},
                      EnergyCase{"OneChargesWhileTheOtherDrainsLess",
                                 batteries({battery(30000, 40000), battery(10000, 40000)}),
                                 batteries({battery(28000, 40000), battery(14000, 40000)}), 600, 0, 0, 50, 52.5},
                      EnergyCase{"AVanishedBatteryIsLeftOut", batteries({battery(30000, 40000), battery(20000, 40000)}),
                                 batteries({battery(24000, 40000)}), 3600, 6, 6, 62.5, 60},
                      EnergyCase{"ABatteryUnreadableAtOneEndIsLeftOut",
                                 batteries({battery(30000, 40000), std::nullopt}),
                                 batteries({battery(27000, 40000), battery(5000, 40000)}), 3600, 3, 3, 75, 40},
                      EnergyCase{"AFailedEnergyFieldIsNotAnEmptyBattery", batteries({battery(30000, 40000)}),
                                 batteries({battery(0, 40000)}), 3600, 0, 0, 75, 0},
                      EnergyCase{"NoBattery", batteries({}), batteries({}), 3600, 0, 0, 0, 0},
                      EnergyCase{"ASessionWithoutDurationHasNoAverage", batteries({battery(30000, 40000)}),
                                 batteries({battery(29000, 40000)}), 0, 1, 0, 75, 72.5}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The figures fit together: 2520 seconds are 0.7 h, and 18.2 Wh over them make 26 W. Without known
// seconds on battery the last field goes together with its tab, leaving the seven fields of an
// older line.
TEST(SessionRecord, LineHasItsFieldsWithTwoDecimalsAndTheSecondsOnBatteryWhenKnown) {
    const GameSessionRecord known{1798621507, 1798624027, "game.exe", 80, 62.5, 18.2, 26, 2400};
    EXPECT_EQ(formatSessionLine(known), "1798621507\t1798624027\tgame.exe\t80.00\t62.50\t18.20\t26.00\t2400\n");
    const GameSessionRecord older{1798621507, 1798624027, "game.exe", 80, 62.5, 18.2, 26, std::nullopt};
    EXPECT_EQ(formatSessionLine(older), "1798621507\t1798624027\tgame.exe\t80.00\t62.50\t18.20\t26.00\n");
}

// Lines written before the seconds on battery were recorded still read, beside new ones.
TEST(SessionRecord, OlderLinesWithoutTheSecondsOnBatteryStillRead) {
    // The older header is spelled out because it differs from the present one. A line of seven
    // fields reads with no seconds on battery, which is not the same as 0.
    const std::string text = std::string(
                                 "# start\tend\tgame\tcharge% at start\tcharge% at end\tenergy Wh\taverage W\n") +
                             "10\t20\told.exe\t80.00\t70.00\t5.00\t25.00\n" +
                             "30\t40\tnew.exe\t70.00\t60.00\t5.00\t25.00\t10\n";
    const std::vector<GameSessionRecord> expected{{10, 20, "old.exe", 80, 70, 5, 25, std::nullopt},
                                                  {30, 40, "new.exe", 70, 60, 5, 25, 10}};
    EXPECT_EQ(parseSessions(text), expected);
}

// Seven tabs separate eight fields, so one more would mean that the name's own tab got through.
// The name with a backslash before a "t" has to come back as those two characters, not as a tab.
TEST(SessionRecord, NamesWithTabsAndLineBreaksStayOnOneLineAndReadBack) {
    for (const std::string name : {"a\tb", "two\nlines", "back\\slash\\t", "cr\r", "\\"}) {
        const GameSessionRecord record{1, 2, name, 1, 2, 3, 4, 60};
        const std::string line = formatSessionLine(record);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7) << line;
        EXPECT_EQ(parseSessions(line), std::vector<GameSessionRecord>{record}) << line;
    }
}

TEST(SessionRecord, ReadsOnlyWholeWellFormedLines) {
    const std::string whole = formatSessionLine({1, 2, "a", 1, 2, 3, 4, 60});
    // Refused in turn: an empty line, a start that is no number, six fields, nine fields, an empty
    // last field, seconds with a fraction, an unknown escape and a figure that is not finite. The
    // last line has seven good fields and lacks only its line break, without which it does not
    // count as whole.
    const std::string text = std::string(kGameSessionsHeader) + whole + "\n" + "x\t2\ta\t1\t2\t3\t4\n" +
                             "1\t2\ta\t1\t2\t3\n" + "1\t2\ta\t1\t2\t3\t4\t5\t6\n" + "1\t2\ta\t1\t2\t3\t4\t\n" +
                             "1\t2\ta\t1\t2\t3\t4\t5.5\n" + "1\t2\tbad\\q\t1\t2\t3\t4\n" + "1\t2\ta\tnan\t2\t3\t4\n" +
                             "3\t4\tcut\t1.00\t2.00\t3.00\t4.0";
    const std::vector<GameSessionRecord> expected{GameSessionRecord{1, 2, "a", 1, 2, 3, 4, 60}};
    EXPECT_EQ(parseSessions(text), expected);
}

TEST(SessionRecord, LinesWhoseTimesCannotBeAreNotRead) {
    // The first two pairs are the limits of a 64-bit integer, where end minus start would
    // overflow. The others have an end too far off or a start below zero.
    const std::string times[] = {
        "-9223372036854775808\t9223372036854775807",
        "9223372036854775807\t-9223372036854775808",
        "0\t9223372036854775807",
        "-1\t60",
        "1798621507\t253402300800",
    };
    for (const auto& pair : times) {
        FakePlatform fp;
        fp.files.files[kGameSessionsPath] = std::string(kGameSessionsHeader) + pair + "\tg\t1\t1\t1\t1\n" +
                                            formatSessionLine({100, 160, "ok", 1, 1, 1, 1, 60});
        // The good line after the bad one must still come through: 160 - 100 is 60 seconds, shown
        // as "1 min".
        const auto rows = lastSessions(fp.ports());
        ASSERT_EQ(rows.size(), 1u) << pair;
        EXPECT_EQ(rows[0].game, "ok") << pair;
        EXPECT_EQ(rows[0].duration, "1 min") << pair;
    }
}

TEST(SessionRecord, FiguresThatAreNotFiniteAreWrittenAsZero) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The parser refuses "nan", so writing such a figure as it is would lose the whole session.
    // The final 0 is a known count of seconds and is written, unlike a missing one.
    const GameSessionRecord record{1, 2, "g", std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity, 1, 0};
    EXPECT_EQ(formatSessionLine(record), "1\t2\tg\t0.00\t0.00\t0.00\t1.00\t0\n");
}

TEST(SessionRecord, TheFirstAppendWritesTheHeaderThenOneLineEach) {
    FakePlatform fp;
    ASSERT_FALSE(appendSession(fp.ports(), {1, 2, "a", 1, 2, 3, 4, 60}));
    ASSERT_FALSE(appendSession(fp.ports(), {5, 6, "b", 1, 2, 3, 4, 60}));
    EXPECT_EQ(fp.files.files[kGameSessionsPath], std::string(kGameSessionsHeader) +
                                                     formatSessionLine({1, 2, "a", 1, 2, 3, 4, 60}) +
                                                     formatSessionLine({5, 6, "b", 1, 2, 3, 4, 60}));
    // Octal: the owner may write the file, everyone else may only read it.
    EXPECT_EQ(fp.files.permissions[kGameSessionsPath], 0644u);
}

// Whatever byte an earlier append was cut at, that line never reads as whole.
TEST(SessionRecord, AnAppendAfterACutLineLeavesItUnread) {
    const std::string earlier = formatSessionLine({1, 2, "a", 1, 2, 3, 4, 60});
    const std::string cut = formatSessionLine({7, 8, "game", 10.25, 20.5, 30.75, 40.5, 2520});
    // Each length from one byte up to all but the line break is tried. Simply ending the cut line
    // with a break would not do: cut after "40.50" it would pass for an older line of seven
    // fields, and cut after "25" for a session with 25 seconds on battery. The append has to leave
    // it unreadable while its own line reads.
    for (std::size_t length = 1; length < cut.size(); ++length) {
        FakePlatform fp;
        fp.files.files[kGameSessionsPath] = std::string(kGameSessionsHeader) + earlier + cut.substr(0, length);
        ASSERT_FALSE(appendSession(fp.ports(), {5, 6, "b", 1, 2, 3, 4, 60}));
        EXPECT_EQ(parseSessions(fp.files.files[kGameSessionsPath]),
                  (std::vector<GameSessionRecord>{{1, 2, "a", 1, 2, 3, 4, 60}, {5, 6, "b", 1, 2, 3, 4, 60}}))
            << "cut after " << length << " bytes";
    }
}

// The read's error is handed back as it is and nothing is appended, so a file that cannot be
// looked at stays as it was.
TEST(SessionRecord, AnUnreadableFileIsNotAppendedTo) {
    FakePlatform fp;
    fp.files.files[kGameSessionsPath] = "# header\n";
    fp.files.unreadable[kGameSessionsPath] = "permission denied";
    EXPECT_EQ(appendSession(fp.ports(), {1, 2, "a", 1, 2, 3, 4, 60}), Error("permission denied"));
    EXPECT_EQ(fp.files.appends, 0);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

TEST(SessionTable, RowsShowTheFiguresAsTheListDoes) {
    struct Case {
        GameSessionRecord record;
        const char* duration;
        const char* energy;
        const char* power;
        const char* used;
    };
    // Durations drop the seconds, so 42 min 59 s shows as 42 min, and minutes after an hour have
    // two digits. The charge used is start minus end, which goes below zero when the battery
    // gained: 90 - 100 gives -10.00 %. An end before its start shows as 0 min.
    const Case cases[] = {
        {{1000, 1000 + 42 * 60 + 59, "a", 80, 62.5, 18.2, 26, 60}, "42 min", "18.20 Wh", "26.00 W", "17.50 %"},
        {{1000, 1000 + 65 * 60, "b", 50, 50, 0, 0, 60}, "1 h 05 min", "0.00 Wh", "0.00 W", "0.00 %"},
        {{1000, 1000 + 600 * 60, "c", 90, 100, 0, 0, 0}, "10 h 00 min", "0.00 Wh", "0.00 W", "-10.00 %"},
        {{1000, 900, "d", 1, 1, 1, 1, 0}, "0 min", "1.00 Wh", "1.00 W", "0.00 %"},
    };
    for (const auto& c : cases) {
        const SessionRow row = sessionRow(c.record);
        EXPECT_EQ(row.game, c.record.game);
        EXPECT_EQ(row.start, c.record.start);
        EXPECT_EQ(row.duration, c.duration) << c.record.game;
        EXPECT_EQ(row.energy, c.energy) << c.record.game;
        EXPECT_EQ(row.power, c.power) << c.record.game;
        EXPECT_EQ(row.used, c.used) << c.record.game;
    }
}

// Without a file there are no rows. Of the twelve sessions g0 to g11 the two oldest fall away,
// which leaves g11 first and g2 last.
TEST(SessionTable, TheLastTenNewestFirst) {
    FakePlatform fp;
    EXPECT_TRUE(lastSessions(fp.ports()).empty());
    for (int i = 0; i < 12; ++i)
        ASSERT_FALSE(appendSession(fp.ports(), {i, i + 60, "g" + std::to_string(i), 1, 1, 1, 1, 60}));
    const auto rows = lastSessions(fp.ports());
    // Stops the test on a wrong count, as front() and back() may not be called on an empty vector.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().game, "g11");
    EXPECT_EQ(rows.back().game, "g2");
}

}  // namespace
}  // namespace quorvane
