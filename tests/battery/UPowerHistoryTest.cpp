// Reading UPower's history files, read only, from fixture trees.
#include <gtest/gtest.h>

#include "BatteryHistory/UPowerHistory.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

// The moment the histories are read at, passed in so that the results do not depend on the real
// clock. The records kept below are about six hours older than it.
constexpr std::int64_t kNow = 1798621507;

struct UPowerCase {
    const char* name;
    const char* text;
    // Decides how the state column is used: a charge is taken whatever the state, while a rate
    // needs the state for its sign.
    UPowerFile kind;
    std::vector<HistoryPoint> points;
};

TEST(UPowerHistory, ReadsTimeValueAndStateLines) {
    // Discharging and pending-discharge turn a rate negative, so 12.345 becomes -12.345; unknown
    // states drop it. A line needs exactly three filled fields: one missing, empty or extra loses
    // that line alone. The future record is 78493 s ahead of kNow and the expired one nearly 100
    // days behind it. Windows line ends are accepted.
    const UPowerCase cases[] = {
        {"charge in any state",
         "1798600000\t85.000\tdischarging\n1798600120\t86.500\tcharging\n"
         "1798600240\t100.000\tfully-charged\n1798600360\t99.000\tunknown\n",
         UPowerFile::Charge,
         {{1798600000, 85}, {1798600120, 86.5f}, {1798600240, 100}, {1798600360, 99}}},
        {"rates signed by their state",
         "1798600000\t12.345\tdischarging\n1798600120\t30.000\tcharging\n"
         "1798600240\t2.000\tpending-discharge\n1798600360\t0.000\tfully-charged\n",
         UPowerFile::Rate,
         {{1798600000, -12.345f}, {1798600120, 30}, {1798600240, -2}, {1798600360, 0}}},
        {"a rate without a direction is left out",
         "1798600000\t5.000\tunknown\n1798600120\t5.000\tsideways\n",
         UPowerFile::Rate,
         {}},
        {"malformed lines cost only themselves",
         "garbage\n1798600000\t85.000\n1798600060\tx\tcharging\n\t85\tcharging\n1798600120\t86.000\t\n"
         "1798600180\t87.000\tcharging\textra\n1798600240\t88.000\tcharging\n",
         UPowerFile::Charge,
         {{1798600240, 88}}},
        {"a last line without its line end", "1798600000\t85.000\tcharging", UPowerFile::Charge, {{1798600000, 85}}},
        {"future and expired records",
         "1798700000\t85.000\tcharging\n1790000000\t85.000\tcharging\n",
         UPowerFile::Charge,
         {}},
        {"sorted by time",
         "1798600120\t86.000\tcharging\r\n1798600000\t85.000\tcharging\r\n",
         UPowerFile::Charge,
         {{1798600000, 85}, {1798600120, 86}}},
    };
    for (const UPowerCase& c : cases) EXPECT_EQ(parseUPowerHistory(c.text, c.kind, kNow), c.points) << c.name;
}

TEST(UPowerHistory, TakesTheDeviceWithTheMostChargeRecords) {
    testing::MemoryFileSystem files;
    const std::string folder = "/fixture/upower";
    files.files[folder + "/history-charge-Mouse-1.dat"] = "1798600000\t50.000\tdischarging\n";
    files.files[folder + "/history-rate-Mouse-1.dat"] = "1798600000\t0.100\tdischarging\n";
    // Two charge records against the mouse's one make this the device that is read. Its name has
    // dashes of its own, so it cannot be found by splitting the file name at each dash.
    files.files[folder + "/history-charge-BAT-ACME-7.dat"] =
        "1798600000\t80.000\tdischarging\n1798600600\t75.000\tdischarging\n";
    files.files[folder + "/history-rate-BAT-ACME-7.dat"] = "1798600000\t11.000\tdischarging\n";
    // It shares the folder and the device name but holds neither charge nor rate, so its 3600 must
    // not turn up in either series.
    files.files[folder + "/history-time-empty-BAT-ACME-7.dat"] = "1798600000\t3600\tdischarging\n";
    files.files[folder + "/history-charge-.dat"] = "1798600000\t1.000\tcharging\n";

    const HistorySeries series = UPowerHistory(files, folder).read(kNow);
    EXPECT_EQ(series.charge, (std::vector<HistoryPoint>{{1798600000, 80}, {1798600600, 75}}));
    // The power comes from the device chosen by its charge records, so the mouse's 0.100 is not
    // mixed in. The discharge makes the 11.000 negative.
    EXPECT_EQ(series.power, (std::vector<HistoryPoint>{{1798600000, -11}}));
}

TEST(UPowerHistory, AnAbsentFolderOrFileGivesNothingOfIt) {
    testing::MemoryFileSystem files;
    EXPECT_TRUE(UPowerHistory(files, "/fixture/upower").read(kNow).empty());
    EXPECT_TRUE(UPowerHistory(files, "").read(kNow).empty());

    // With no rate file next to it, the charge is still given and only the power stays empty.
    files.files["/fixture/upower/history-charge-BAT0.dat"] = "1798600000\t80.000\tdischarging\n";
    const HistorySeries chargeOnly = UPowerHistory(files, "/fixture/upower").read(kNow);
    EXPECT_EQ(chargeOnly.charge.size(), 1u);
    EXPECT_TRUE(chargeOnly.power.empty());

    // The file is still listed but can no longer be read. That counts as no records and does not
    // fail the whole read.
    files.unreadable["/fixture/upower/history-charge-BAT0.dat"] = "permission denied";
    EXPECT_TRUE(UPowerHistory(files, "/fixture/upower").read(kNow).empty());
}

}  // namespace
}  // namespace quorvane
