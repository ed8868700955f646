// Recording the batteries' history: the cadence, the file it appends to, pruning, and
// what the graph is given.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "BatteryHistory/BatteryHistory.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

constexpr std::int64_t kStart = 1798621507;
const std::string kFile = "logs/batteryHistory0.tsv";

// 30 of 40 Wh (75 %), 12 W.
BatteryReading pack(BatteryState state, double current = 30000) {
    return BatteryReading{state, current, 40000, 50000, 12000, 12, 12};
}

BatteryList readings(std::vector<std::optional<BatteryReading>> list, Error error = std::nullopt) {
    return BatteryList{std::move(list), std::move(error)};
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HistoryCadence, RecordsTheFirstSampleAStateChangeAndThenOnceAMinute) {
    const HistorySample last{kStart, 75, -12, BatteryState::Discharging};
    struct Case {
        const char* name;
        HistorySample next;
        bool due;
    } const cases[] = {
        {"one second later", {kStart + 1, 74.9f, -12, BatteryState::Discharging}, false},
        {"59 seconds later", {kStart + 59, 74, -13, BatteryState::Discharging}, false},
        {"a minute later", {kStart + 60, 74, -13, BatteryState::Discharging}, true},
        {"a change of state", {kStart + 1, 75, 30, BatteryState::Charging}, true},
        {"a clock set back", {kStart - 3600, 75, -12, BatteryState::Discharging}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(sampleDue(&last, c.next), c.due) << c.name;
    EXPECT_TRUE(sampleDue(nullptr, last));
}

TEST(HistoryCadence, TurnsAReadingIntoASample) {
    EXPECT_EQ(historySample(pack(BatteryState::Discharging), kStart),
              (HistorySample{kStart, 75, -12, BatteryState::Discharging}));
    EXPECT_EQ(historySample(pack(BatteryState::Charging), kStart),
              (HistorySample{kStart, 75, 12, BatteryState::Charging}));
    EXPECT_EQ(historySample(BatteryReading{BatteryState::Charging, 0, 0, 0, 0, 0, 0}, kStart), std::nullopt);
    // Figures of a broken reading: a charge far past full is none, a rate of megawatts is not reported.
    EXPECT_EQ(historySample(BatteryReading{BatteryState::Charging, 3e9, 40000, 50000, 12000, 12, 12}, kStart),
              std::nullopt);
    EXPECT_EQ(historySample(BatteryReading{BatteryState::Charging, 30000, 40000, 50000, 1e12, 12, 12}, kStart),
              (HistorySample{kStart, 75, 0, BatteryState::Charging}));
}

class Recording : public ::testing::Test {
protected:
    testing::MemoryFileSystem files;
    testing::CapturingConsole console;
    BatteryHistory history{files, console, ""};
};

TEST_F(Recording, TenMinutesOfSecondsGiveOneSampleAMinuteAndOneAtEachChange) {
    for (std::int64_t t = kStart; t < kStart + 600; ++t) {
        const bool charging = t >= kStart + 290 && t < kStart + 300;
        history.observe(readings({pack(charging ? BatteryState::Charging : BatteryState::Discharging)}), t);
    }
    // 0, 60, ... 240 s; the change to charging at 290 s and back at 300 s; 360 ... 540 s.
    const std::string& text = files.files[kFile];
    EXPECT_EQ(lineCount(text), 1u + 11u) << text;
    EXPECT_EQ(files.appends, 11);
    EXPECT_EQ(files.writes, 0);
    EXPECT_NE(text.find("1798621797\t75.00\t12.00\t3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1798621807\t75.00\t-12.00\t4\n"), std::string::npos) << text;
    EXPECT_EQ(history.series(0, 0, kStart + 600).charge.size(), 11u);
}

TEST_F(Recording, KeepsOneFilePerBatteryAndSkipsFailedReads) {
    history.observe(readings({pack(BatteryState::Discharging), std::nullopt, pack(BatteryState::Charging, 20000)}),
                    kStart);
    EXPECT_EQ(files.files.count("logs/batteryHistory0.tsv"), 1u);
    EXPECT_EQ(files.files.count("logs/batteryHistory1.tsv"), 0u);
    EXPECT_NE(files.files["logs/batteryHistory2.tsv"].find("\t50.00\t12.00\t3\n"), std::string::npos);

    // A failed field reads as 0: a charge of 0 % would be recorded from it.
    const auto before = history.version();
    history.observe(readings({pack(BatteryState::Discharging, 0)}, "[{Current:EIO}]"), kStart + 120);
    EXPECT_EQ(history.version(), before);
    EXPECT_EQ(lineCount(files.files[kFile]), 2u);
}

BatteryReading named(const char* identity, double current) {
    BatteryReading reading = pack(BatteryState::Discharging, current);
    reading.Identity = identity;
    return reading;
}

// Two batteries, then the first taken out: the survivor goes on in its own file, after a
// restart too, and a tree kept before the index existed keeps its file names.
TEST_F(Recording, EachBatteryKeepsItsFileWhateverItsPlaceInTheList) {
    history.observe(readings({named("BAT0", 32000), named("BAT1", 8000)}), kStart);
    EXPECT_EQ(history.firstBatteryFile(), 0u);
    history.observe(readings({named("BAT1", 8000)}), kStart + 60);
    EXPECT_EQ(history.firstBatteryFile(), 1u) << "the graph would go on showing the battery taken out";
    EXPECT_EQ(lineCount(files.files["logs/batteryHistory0.tsv"]), 2u) << files.files["logs/batteryHistory0.tsv"];
    EXPECT_EQ(files.files["logs/batteryHistory0.tsv"].find("\t20.00\t"), std::string::npos);
    EXPECT_EQ(lineCount(files.files["logs/batteryHistory1.tsv"]), 3u);
    EXPECT_EQ(files.files[kHistoryIndexPath], "0\tBAT0\n1\tBAT1\n");

    BatteryHistory restarted(files, console, "");
    restarted.observe(readings({named("BAT1", 8000)}), kStart + 120);
    EXPECT_EQ(lineCount(files.files["logs/batteryHistory1.tsv"]), 4u);
    EXPECT_EQ(lineCount(files.files["logs/batteryHistory0.tsv"]), 2u);
    // A battery new to the index takes the first free file.
    restarted.observe(readings({named("BAT2", 20000), named("BAT1", 8000)}), kStart + 180);
    EXPECT_EQ(files.files[kHistoryIndexPath], "0\tBAT0\n1\tBAT1\n2\tBAT2\n");
    EXPECT_EQ(lineCount(files.files["logs/batteryHistory2.tsv"]), 2u);
}

TEST_F(Recording, ABrokenIndexLineIsSkippedAndAnUnreadableIndexNeverAddedTo) {
    files.files[kHistoryIndexPath] = "x\tBAT9\n99\tBAT8\n1\tBAT1\n0\tcut";
    history.observe(readings({named("BAT1", 8000), named("BAT0", 32000)}), kStart);
    EXPECT_EQ(lineCount(files.files["logs/batteryHistory1.tsv"]), 2u);
    EXPECT_EQ(files.files["logs/batteryHistory0.tsv"].find("\t20.00\t"), std::string::npos);
    EXPECT_NE(files.files["logs/batteryHistory0.tsv"].find("\t80.00\t"), std::string::npos);

    testing::MemoryFileSystem other;
    other.files[kHistoryIndexPath] = "1\tBAT1\n";
    other.unreadable[kHistoryIndexPath] = "read: EIO";
    BatteryHistory unreadable(other, console, "");
    unreadable.observe(readings({named("BAT1", 8000)}), kStart);
    EXPECT_EQ(other.files[kHistoryIndexPath], "1\tBAT1\n");
    EXPECT_NE(console.outText().find(kHistoryIndexPath), std::string::npos);
}

TEST_F(Recording, GoesOnAfterAnAppendThatWasCutShort) {
    files.files[kFile] = std::string(kHistoryFileHeader) + "1798621447\t80.00\t-10.00\t4\n1798621480\t79.9";
    history.observe(readings({pack(BatteryState::Discharging)}), kStart);
    EXPECT_EQ(files.files[kFile], std::string(kHistoryFileHeader) +
                                      "1798621447\t80.00\t-10.00\t4\n1798621480\t79.9\n1798621507\t75.00\t-12.00\t4\n");
    // The cut piece is one bad line; both whole samples are read back.
    EXPECT_EQ(parseHistory(files.files[kFile], kStart).samples.size(), 2u);
    EXPECT_EQ(history.series(0, 0, kStart).charge.size(), 2u);
}

TEST_F(Recording, PrunesWhatIsOlderThanThirtyDays) {
    std::vector<HistorySample> old;
    for (std::int64_t t = kStart - kHistoryKeptSeconds - 3600; t < kStart - kHistoryKeptSeconds + 3600; t += 600)
        old.push_back({t, 50, -5, BatteryState::Discharging});
    files.files[kFile] = formatHistory(old);

    // Read at start: the expired half goes at once.
    history.observe(readings({pack(BatteryState::Discharging)}), kStart);
    EXPECT_EQ(files.writes, 1);
    EXPECT_EQ(parseHistory(files.files[kFile], kStart).samples.size(), 7u);

    // A run that goes on: the next day's samples push the rest out, in one rewrite.
    for (std::int64_t t = kStart + 60; t <= kStart + 25 * 3600; t += 60)
        history.observe(readings({pack(BatteryState::Discharging)}), t);
    EXPECT_EQ(files.writes, 2);
    const auto kept = parseHistory(files.files[kFile], kStart + 25 * 3600).samples;
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front().time, kStart);
    EXPECT_EQ(kept.back().time, kStart + 25 * 3600);
}

// A clock that was set back left samples ahead of the present: a prune keeps them.
TEST_F(Recording, APruneKeepsWhatLiesAhead) {
    const std::vector<HistorySample> file = {{kStart - kHistoryKeptSeconds - 600, 50, -5, BatteryState::Discharging},
                                             {kStart - 600, 76, -5, BatteryState::Discharging},
                                             {kStart + 86400, 40, -5, BatteryState::Discharging}};
    files.files[kFile] = formatHistory(file);
    history.observe(readings({pack(BatteryState::Discharging)}), kStart);
    EXPECT_EQ(files.writes, 1);
    const auto reread = parseHistory(files.files[kFile], kStart + 2 * 86400).samples;
    EXPECT_EQ(reread, (std::vector<HistorySample>{file[1], {kStart, 75, -12, BatteryState::Discharging}, file[2]}))
        << files.files[kFile];
    // The graph shows up to the present only.
    EXPECT_EQ(history.series(0, 0, kStart).charge.size(), 2u);
}

TEST_F(Recording, AFileItCannotReadIsAddedToButNeverRewritten) {
    const std::string old = formatHistory({{kStart - kHistoryKeptSeconds - 7200, 50, -5, BatteryState::Discharging}});
    files.files[kFile] = old;
    files.unreadable[kFile] = "read logs/batteryHistory0.tsv: Input/output error";
    for (std::int64_t t = kStart; t <= kStart + 26 * 3600; t += 3600)
        history.observe(readings({pack(BatteryState::Discharging)}), t);
    EXPECT_EQ(files.writes, 0);
    EXPECT_EQ(files.files[kFile].substr(0, old.size()), old);
    EXPECT_EQ(parseHistory(files.files[kFile], kStart + 26 * 3600).samples.size(), 27u);
    EXPECT_EQ(console.outText(),
              "Erro no histórico da bateria em logs/batteryHistory0.tsv: "
              "read logs/batteryHistory0.tsv: Input/output error\n");
}

TEST_F(Recording, AWriteThatFailsPrintsOneLineUntilWritingWorksAgain) {
    files.unwritable[kFile] = "open logs/batteryHistory0.tsv: No such file or directory";
    // The failure comes back once, for the notice line, like the printed line.
    std::vector<Error> given;
    for (std::int64_t t = kStart; t < kStart + 300; t += 60)
        given.push_back(history.observe(readings({pack(BatteryState::Discharging)}), t));
    EXPECT_EQ(given, (std::vector<Error>{"open logs/batteryHistory0.tsv: No such file or directory", std::nullopt,
                                         std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(console.outText(),
              "Erro no histórico da bateria em logs/batteryHistory0.tsv: "
              "open logs/batteryHistory0.tsv: No such file or directory\n");
    // The samples still reach the graph.
    EXPECT_EQ(history.series(0, 0, kStart + 300).charge.size(), 5u);
    files.unwritable.clear();
    history.observe(readings({pack(BatteryState::Discharging)}), kStart + 300);
    EXPECT_EQ(lineCount(files.files[kFile]), 2u);
}

// The graph asks on the window's thread while the panel's loop is stuck in a write: it
// gets what was recorded before, at once.
TEST_F(Recording, TheGraphNeverWaitsForAWrite) {
    history.observe(readings({pack(BatteryState::Discharging)}), kStart);
    std::mutex mutex;
    std::condition_variable changed;
    bool writing = false, release = false;
    files.beforeAppend = [&](const std::string&) {
        std::unique_lock lock(mutex);
        writing = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    std::thread loop([&] { history.observe(readings({pack(BatteryState::Discharging)}), kStart + 60); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return writing; });
    }
    const auto before = history.version();
    EXPECT_EQ(history.series(0, 0, kStart + 60).charge, (std::vector<HistoryPoint>{{kStart, 75}}));
    // A battery not read yet is left for later rather than waited for.
    EXPECT_TRUE(history.series(3, 0, kStart + 60).empty());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    loop.join();
    EXPECT_GT(history.version(), before);
    EXPECT_EQ(history.series(0, 0, kStart + 60).charge.size(), 2u);
    EXPECT_EQ(history.series(3, 0, kStart + 60).charge.size(), 0u);
}

TEST_F(Recording, TheGraphGetsUPowersEarlierRecordsBeforeItsOwn) {
    files.files["/fixture/upower/history-charge-BAT0.dat"] =
        "1798600000\t90.000\tdischarging\n1798610000\t85.000\tdischarging\n1798621600\t10.000\tdischarging\n";
    files.files["/fixture/upower/history-rate-BAT0.dat"] = "1798600000\t9.000\tdischarging\n";
    BatteryHistory withUPower(files, console, "/fixture/upower");
    withUPower.observe(readings({pack(BatteryState::Discharging)}), kStart);

    const HistorySeries all = withUPower.series(0, 0, kStart + 200);
    // UPower's record after the first own sample is left out: the own samples cover that time.
    EXPECT_EQ(all.charge, (std::vector<HistoryPoint>{{1798600000, 90}, {1798610000, 85}, {kStart, 75}}));
    EXPECT_EQ(all.power, (std::vector<HistoryPoint>{{1798600000, -9}, {kStart, -12}}));
    EXPECT_EQ(withUPower.series(0, 1798605000, kStart).charge.size(), 2u);
    // The second battery gets its own samples only.
    EXPECT_TRUE(withUPower.series(1, 0, kStart).empty());
}

}  // namespace
}  // namespace quorvane
