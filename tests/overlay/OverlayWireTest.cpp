// The overlay's wire from both ends: what Quorvane's feed writes, cut back into records
// by the overlay program's assembler.
#include <gtest/gtest.h>

#include <chrono>

#include "Contents/Overlay/OverlayPipeConnection/OverlayFeed.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"
#include "Shared/OverlayWire.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;

// Keeps every byte written; refuses the writes after the first `accepted`, which ends
// the feed.
class CapturingPipe final : public PipeConnection {
public:
    // `accepted` counts calls to write, not bytes; with 0 the first write is already refused.
    explicit CapturingPipe(std::size_t accepted) : accepted_(accepted) {}
    Error write(std::string_view bytes) override {
        // A refusal leaves the count at the limit, so each later write is refused as well and
        // bytes() ends with the last accepted one.
        if (writes_ == accepted_) return std::string("broken pipe");
        ++writes_;
        bytes_.append(bytes);
        return std::nullopt;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::size_t accepted_;
    std::size_t writes_ = 0;
    std::string bytes_;
};

const OverlayTimings kNoPauses{0ms, 0ms, 0ms, 0ms, 0ms};
// 75 % of 40 Wh, discharging at 8 W, 10 V.
const BatteryList kLaptop{{BatteryReading{BatteryState::Discharging, 30000, 40000, 50000, 8000, 10, 10}}, std::nullopt};
// Worked out from kLaptop: 30000 / 40000 is 75 %, 30000 / 8000 is 3.75 h or 3 h 45 min, 30000 / 10
// V is 3000 mA/h, and 40000 / 50000 is 80 %.
const OverlayRecord kLaptopRecord{"Discharging", "75.00%", "3 h 45 min", "3000.00 mA/h", "80.00%"};

enum class Feed { Laptop, Desktop };

struct WireCase {
    const char* what;
    Feed feed;
    // The feed writes one field per call, so kOverlayFieldCount lets exactly one record through
    // and twice that lets two.
    std::size_t acceptedWrites;
    std::vector<OverlayRecord> records;
};

// Runs one feed on this thread until it returns, then hands back everything it wrote. The battery
// is the laptop's for both feeds, so the desktop record is shown not to depend on it.
std::string feedBytes(const WireCase& c) {
    testing::FakePlatform fp;
    fp.battery.set(kLaptop);
    CapturingPipe pipe(c.acceptedWrites);
    if (c.feed == Feed::Laptop) {
        // The stop signal is never raised here; the pipe's refusal is what ends this feed.
        runLaptopFeed(fp.ports(), pipe, StopSignal{}, kNoPauses);
    } else {
        runDesktopFeed(fp.ports(), pipe);
    }
    return pipe.bytes();
}

TEST(OverlayWire, TheOverlayReadsBackTheRecordsTheFeedWrites) {
    const WireCase cases[] = {
        {"a laptop record", Feed::Laptop, kOverlayFieldCount, {kLaptopRecord}},
        {"the desktop record", Feed::Desktop, kOverlayFieldCount, {{"Desktop", "0", "0", "0", "0"}}},
        {"two records back to back", Feed::Laptop, 2 * kOverlayFieldCount, {kLaptopRecord, kLaptopRecord}},
    };
    for (const auto& c : cases) {
        const std::string bytes = feedBytes(c);
        OverlayRecordAssembler whole;
        EXPECT_EQ(whole.add(bytes), c.records) << c.what;
        // The pipe may deliver the same bytes in any pieces.
        OverlayRecordAssembler byteByByte;
        // Collects what the single-byte calls return, as a record comes out only with the byte
        // that completes it.
        std::vector<OverlayRecord> records;
        for (char byte : bytes)
            for (auto& record : byteByByte.add(std::string_view(&byte, 1))) records.push_back(std::move(record));
        EXPECT_EQ(records, c.records) << c.what;
    }
}

TEST(OverlayWire, OnlyTheDesktopRecordSaysDesktop) {
    EXPECT_TRUE(isDesktopRecord(desktopRecord()));
    EXPECT_FALSE(isDesktopRecord(kLaptopRecord));
    // A record with empty fields must not pass for a desktop either.
    EXPECT_FALSE(isDesktopRecord(OverlayRecord{}));
}

TEST(OverlayRecordAssembler, CutsRecordsOfFiveLinesAcrossAnyChunks) {
    OverlayRecordAssembler assembler;
    // Two whole lines and the start of a third: no record yet, but the pieces must be kept for the
    // next call.
    EXPECT_TRUE(assembler.add("Full\n100.00%\nChar").empty());
    // "ging" completes "Charging", two more lines end the first record and five make the second.
    // One newline is left over.
    auto records = assembler.add("ging\n3617.02 mA/h\n91.63%\nDesktop\n0\n0\n0\n0\n\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (OverlayRecord{"Full", "100.00%", "Charging", "3617.02 mA/h", "91.63%"}));
    EXPECT_EQ(records[1], (OverlayRecord{"Desktop", "0", "0", "0", "0"}));
    // Reset must drop whatever that newline left behind; an empty field still pending would turn
    // the next record into "", a, b, c, d.
    assembler.reset();
    records = assembler.add("a\nb\nc\nd\ne\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (OverlayRecord{"a", "b", "c", "d", "e"}));
}

// A game's time left rides in the time field; the record keeps its five fields and
// their order, and a battery that charges still says so.
TEST(OverlayWire, AGamesTimeLeftTakesTheTimeFieldOnly) {
    // A copy, so the reading shared by the other tests stays as it is.
    BatteryReading charging = *kLaptop.readings[0];
    charging.State = BatteryState::Charging;
    struct Case {
        const char* what;
        BatteryList batteries;
        std::optional<std::string> gameTime;
        OverlayRecord record;
    };
    // With no game the battery's own estimate stays in the time field; while charging, the word
    // "Charging" wins over the game's time.
    const Case cases[] = {
        {"a game on battery", kLaptop, "1 h 0 min", {"Discharging", "75.00%", "1 h 0 min", "3000.00 mA/h", "80.00%"}},
        {"no game", kLaptop, std::nullopt, kLaptopRecord},
        {"a charging battery",
         BatteryList{{charging}, std::nullopt},
         "1 h 0 min",
         {"Charging", "75.00%", "Charging", "3000.00 mA/h", "80.00%"}},
    };
    for (const Case& c : cases) {
        testing::FakePlatform fp;
        fp.battery.set(c.batteries);
        OverlayTimeField field;
        // Set before the feed starts, so the first and only record already carries it. The feed
        // gets a pointer, so the field must outlive the run.
        field.set(c.gameTime);
        CapturingPipe pipe(kOverlayFieldCount);
        runLaptopFeed(fp.ports(), pipe, StopSignal{}, kNoPauses, &field);
        OverlayRecordAssembler overlay;
        EXPECT_EQ(overlay.add(pipe.bytes()), std::vector<OverlayRecord>{c.record}) << c.what;
    }
}

}  // namespace
}  // namespace quorvane
