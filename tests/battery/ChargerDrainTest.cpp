// Draining on the charger, read by read as the main panel's loop sees it.
#include <gtest/gtest.h>

#include <vector>

#include "BatteryWatch/BatteryWatch.hpp"
#include "BatteryWatch/ChargerDrain.hpp"

namespace quorvane {
namespace {

// Base added to the seconds given to observe; the expected seconds in these tests are offsets from
// it.
constexpr std::int64_t kStart = 1'800'000'000;

// The second argument is the rate, not the stored energy, which stays at 30000 of 60000.
// PowerOnline is set by name because the initialiser stops at Discharging.
BatteryReading pack(BatteryState state, double milliwatts, bool online) {
    BatteryReading r{state, 30000, 60000, 60000, milliwatts, 12, 12, state == BatteryState::Discharging};
    r.PowerOnline = online;
    return r;
}

// Without an error the list counts as a good read.
BatteryList listOf(std::vector<std::optional<BatteryReading>> readings, Error error = std::nullopt) {
    return {std::move(readings), std::move(error)};
}

// Reads one a second from kStart for `seconds`; gives the second of each notice.
std::vector<std::int64_t> confirmations(ChargerDrain& drain, const BatteryList& list, std::int64_t from,
                                        std::int64_t seconds) {
    // The range is half open and the drain keeps its state between calls, so a later call
    // continues the run of an earlier one unless a rest or a long gap comes between.
    std::vector<std::int64_t> at;
    for (std::int64_t t = from; t < from + seconds; ++t)
        if (drain.observe(list, kStart + t)) at.push_back(t);
    return at;
}

TEST(ChargerDrain, ToldOnceAfterAMinuteOfDrainingOnTheCharger) {
    struct Case {
        const char* name;
        BatteryList list;
        std::vector<std::int64_t> told;
    };
    // The first draining read is at second 0, so a full minute has passed at 60. Reads go on to
    // second 199, so a repeated notice would add a second entry. The last case holds a draining
    // battery, but the list's error keeps it from counting.
    const Case cases[] = {
        {"AC online, discharging 12.5 W", listOf({pack(BatteryState::Discharging, 12500, true)}), {60}},
        {"AC offline, discharging", listOf({pack(BatteryState::Discharging, 12500, false)}), {}},
        {"held at the charge limit at 0 W", listOf({pack(BatteryState::Full, 0, true)}), {}},
        {"a driver that says discharging at 0 W", listOf({pack(BatteryState::Discharging, 0, true)}), {}},
        {"charging", listOf({pack(BatteryState::Charging, 20000, true)}), {}},
        {"one of two batteries drains",
         listOf({pack(BatteryState::Full, 0, true), pack(BatteryState::Discharging, 4000, true)}),
         {60}},
        {"a battery in relative units gives no watts",
         listOf({[] {
             BatteryReading r = pack(BatteryState::Discharging, 12500, true);
             r.RelativeCapacity = true;
             return r;
         }()}),
         {}},
        {"every read fails", listOf({pack(BatteryState::Discharging, 12500, true)}, "[{State:EIO}]"), {}},
    };
    for (const Case& c : cases) {
        // A new drain for each case, since a run left over from the case before would bring the
        // notice early.
        ChargerDrain drain;
        EXPECT_EQ(confirmations(drain, c.list, 0, 200), c.told) << c.name;
        EXPECT_EQ(drain.confirmed(), !c.told.empty()) << c.name;
    }
}

TEST(ChargerDrain, ARunBrokenByARestOrASleepStartsAgain) {
    const BatteryList draining = listOf({pack(BatteryState::Discharging, 9000, true)});
    const BatteryList resting = listOf({pack(BatteryState::Full, 0, true)});
    ChargerDrain drain;
    EXPECT_TRUE(confirmations(drain, draining, 0, 50).empty());
    // One resting read after seconds 0 to 49 ends the run. The next starts at 51, so its notice is
    // due at 111, not at 60.
    drain.observe(resting, kStart + 50);
    EXPECT_EQ(confirmations(drain, draining, 51, 100), (std::vector<std::int64_t>{111}));
    drain.observe(resting, kStart + 151);
    EXPECT_FALSE(drain.confirmed());
    // Seconds 152 to 191 are too short for a notice. If the gap up to 800 counted as draining, the
    // next read would confirm at once instead of at 860.
    EXPECT_TRUE(confirmations(drain, draining, 152, 40).empty());
    // Asleep for ten minutes: the minute starts again at the resume.
    EXPECT_EQ(confirmations(drain, draining, 800, 70), (std::vector<std::int64_t>{860}));
}

// The calendar clock set back (or forward) during a drain: the minute is the monotonic
// clock's, so the notice comes when the drain has lasted it, not an hour later or at once.
TEST(ChargerDrain, TheMinuteIsCountedOnTheMonotonicClock) {
    const BatteryList list = listOf({pack(BatteryState::Discharging, 12500, true)});
    for (const std::int64_t step : {-3600, 3600}) {
        BatteryWatch watch(nullptr);
        std::vector<std::int64_t> told;
        for (std::int64_t t = 0; t < 200; ++t) {
            // From second 30 the calendar is an hour off while t runs on evenly. Timed by the
            // calendar, the step forward would give a notice at 30 and the step back none within
            // the 200 reads.
            const std::int64_t calendar = kStart + t + (t >= 30 ? step : 0);
            if (watch.observe(list, calendar, t).drain) told.push_back(t);
        }
        EXPECT_EQ(told, std::vector<std::int64_t>{60}) << step;
    }
}

TEST(ChargerDrain, TheNoticeNamesTheDrain) {
    // The braces take the drain in watts: 12500 mW is shown as 12.5 W.
    const TranslationTable texts(std::unordered_map<std::string, std::string>{
        {"notice charger draining", "Plugged in, but the battery is draining {}: the charger cannot keep up"}});
    BatteryWatch watch(nullptr);
    const BatteryList list = listOf({pack(BatteryState::Discharging, 12500, true)});
    std::optional<Notice> told;
    // The bound includes 60, the second at which the notice is due; the loop stops there, so the
    // notice is kept and not overwritten by a later empty result.
    for (std::int64_t t = 0; t <= 60 && !told; ++t) told = watch.observe(list, kStart + t, t).drain;
    ASSERT_TRUE(told);
    EXPECT_EQ(noticeText(*told, texts), "Plugged in, but the battery is draining 12.5 W: the charger cannot keep up");
    EXPECT_TRUE(watch.drainingOnCharger());
}

}  // namespace
}  // namespace quorvane
