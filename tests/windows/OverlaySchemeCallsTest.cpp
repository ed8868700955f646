#include <gtest/gtest.h>

#include <vector>

#include "Platform/Windows/OverlaySchemeHold.hpp"

namespace quorvane::windows {
namespace {

// Wine's powrprof.dll has no overlay scheme functions: a hold is one notice, not a
// failure. A Windows that has them is left alone: a test never moves the machine's
// power mode.
TEST(OverlaySchemeCalls, TheirAbsenceIsOneUnavailableEvent) {
    std::optional<OverlaySchemeCalls> calls = lookUpOverlaySchemeCalls();
    if (calls) GTEST_SKIP() << "this Windows has the functions; the machine's power mode is not touched";
    std::vector<PowerProfileEvent> events;
    OverlaySchemeHold hold(std::move(calls));
    for (int ask = 0; ask < 2; ++ask)
        hold.hold("performance", "game.exe", [&events](PowerProfileEvent event) { events.push_back(event); });
    hold.release();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, PowerProfileEvent::Kind::Unavailable);
}

}  // namespace
}  // namespace quorvane::windows
