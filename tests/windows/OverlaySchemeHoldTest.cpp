/*
 * Checks how OverlaySchemeHold swaps the active power scheme for a profile's and puts the user's
 * back, without touching the machine's own. FakePowrprof supplies the get and set calls, keeps the
 * scheme in force and counts the sets; Heard collects the events a hold reports. A test hands both
 * to a hold, calls hold and release, and then compares the scheme, the count and the events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Windows/OverlaySchemeHold.hpp"

namespace quorvane::windows {
namespace {

using Kind = PowerProfileEvent::Kind;

// An arbitrary value unlike the profiles' schemes, so a restore cannot be mistaken for a hold.
const SchemeGuid kUsersScheme{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};

// A powrprof.dll whose calls may fail, with the scheme it has in force.
struct FakePowrprof {
    SchemeGuid active = kUsersScheme;
    std::uint32_t getFails = 0;
    std::uint32_t setFails = 0;
    int sets = 0;
    OverlaySchemeCalls calls() {
        // Both callbacks capture this, so the fake must stay in place and outlive the hold. The
        // tests declare it first, which destroys it last.
        return {[this](SchemeGuid& into) {
                    if (getFails == 0) into = active;
                    return getFails;
                },
                [this](const SchemeGuid& scheme) {
                    // Counts failed attempts too, so a test can tell that no call was made from a
                    // call that failed.
                    ++sets;
                    if (setFails == 0) active = scheme;
                    return setFails;
                }};
    }
};

struct Heard {
    std::vector<PowerProfileEvent> events;
    PowerProfileEvents sink() {
        return [this](PowerProfileEvent event) { events.push_back(std::move(event)); };
    }
};

TEST(OverlaySchemeHold, ProfilesNameTheSlidersSchemes) {
    EXPECT_EQ(overlaySchemeOf("power-saver")->data1, 0x961cc777u);
    // Balanced is a real scheme whose GUID is all zeros. It differs from the empty result that an
    // unknown name gives.
    EXPECT_EQ(overlaySchemeOf("balanced"), SchemeGuid{});
    EXPECT_EQ(overlaySchemeOf("performance")->data1, 0xded574b5u);
    EXPECT_FALSE(overlaySchemeOf(""));
    EXPECT_FALSE(overlaySchemeOf("turbo"));
}

TEST(OverlaySchemeHold, HoldsTheProfilesSchemeAndRestoresTheUsersAtTheRelease) {
    FakePowrprof powrprof;
    Heard heard;
    OverlaySchemeHold hold(powrprof.calls());
    hold.hold("performance", "game.exe", heard.sink());
    EXPECT_EQ(powrprof.active, *overlaySchemeOf("performance"));
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].kind, Kind::Held);
    EXPECT_EQ(heard.events[0].profile, "performance");
    // Asked again: the user's scheme stays the one restored.
    hold.hold("power-saver", "game.exe", heard.sink());
    EXPECT_EQ(powrprof.active, *overlaySchemeOf("power-saver"));
    hold.release();
    // Had the second hold saved the scheme it found in force, performance would come back here
    // instead of the user's scheme.
    EXPECT_EQ(powrprof.active, kUsersScheme);
    const int sets = powrprof.sets;
    hold.release();
    EXPECT_EQ(powrprof.sets, sets) << "nothing is held any more";
}

TEST(OverlaySchemeHold, FailedCallsAreToldAndNothingIsRestoredAfterThem) {
    struct Case {
        const char* name;
        std::uint32_t getFails;
        std::uint32_t setFails;
        const char* profile;
    };
    // The error codes only need to be non-zero. Each case breaks a different step: reading the
    // user's scheme, setting the new one, and finding a scheme for the profile.
    for (const Case& c : {Case{"get", 5, 0, "performance"}, Case{"set", 0, 87, "performance"},
                          Case{"unknown profile", 0, 0, "turbo"}}) {
        FakePowrprof powrprof;
        powrprof.getFails = c.getFails;
        powrprof.setFails = c.setFails;
        Heard heard;
        OverlaySchemeHold hold(powrprof.calls());
        hold.hold(c.profile, "game.exe", heard.sink());
        ASSERT_EQ(heard.events.size(), 1u) << c.name;
        EXPECT_EQ(heard.events[0].kind, Kind::HoldFailed) << c.name;
        EXPECT_FALSE(heard.events[0].detail.empty()) << c.name;
        // Taken after the hold, because a failed set has already been counted; only a further set
        // by the release would change it.
        const int sets = powrprof.sets;
        hold.release();
        EXPECT_EQ(powrprof.sets, sets) << c.name;
        EXPECT_EQ(powrprof.active, kUsersScheme) << c.name;
    }
}

TEST(OverlaySchemeHold, WithoutTheFunctionsItIsSaidOnceAndNothingElse) {
    Heard heard;
    OverlaySchemeHold hold(std::nullopt);
    hold.hold("performance", "game.exe", heard.sink());
    // The release between the two holds must not make the notice come a second time.
    hold.release();
    hold.hold("performance", "game.exe", heard.sink());
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].kind, Kind::Unavailable);
}

}  // namespace
}  // namespace quorvane::windows
