// The tray companion's pieces: the start's arguments, the icon's pixels, the tool tip,
// and the window's close while the program keeps running in the tray.
#include <QApplication>
#include <QCloseEvent>
#include <gtest/gtest.h>

#include "Configurations/SettingsFile.hpp"
#include "StartArguments.hpp"
#include "TrayCompanion.hpp"
#include "TrayPicture.hpp"
#include "TrayToolTip.hpp"
#include "Gui/LoopHolder.hpp"
#include "support/MainScreenFixture.hpp"

namespace quorvane::testing {
namespace {

using gui::TrayLevel;

struct ArgumentsCase {
    std::vector<std::string> given;
    bool background;
    std::vector<std::string> unknown;
};

TEST(StartArgumentsTest, BackgroundIsTakenAndEveryOtherArgumentIsIgnored) {
    const ArgumentsCase cases[] = {
        {{}, false, {}},
        {{"--background"}, true, {}},
        {{"--background", "--background"}, true, {}},
        {{"--backgrounds", "-b", "game.exe"}, false, {"--backgrounds", "-b", "game.exe"}},
        {{"x", "--background"}, true, {"x"}},
    };
    for (const auto& c : cases) {
        const StartArguments read = readStartArguments(c.given);
        EXPECT_EQ(read.background, c.background) << ::testing::PrintToString(c.given);
        EXPECT_EQ(read.unknown, c.unknown) << ::testing::PrintToString(c.given);
    }
}

TEST(StartArgumentsTest, TheLineNamesTheArgumentWithoutItsControlCharacters) {
    EXPECT_EQ(unknownArgumentLine("--fast"), "Quorvane: unknown argument \"--fast\" ignored (known: --background)\n");
    EXPECT_EQ(unknownArgumentLine("a\x1b[2Jb"),
              "Quorvane: unknown argument \"a?[2Jb\" ignored (known: --background)\n");
}

constexpr int kSize = 64;

QColor at(const QImage& picture, int x, int y) { return QColor::fromRgba(picture.pixel(x, y)); }

struct LevelCase {
    const char* what;
    TrayLevel level;
    // The fill's colour at the inside's bottom, none for no fill.
    std::optional<QColor> fill;
    // The share of the inside's height filled.
    double share;
};

// Read at the inside's left edge, clear of the bolt drawn over the middle.
TEST(TrayPictureTest, TheFillRisesToTheChargeInItsColour) {
    const LevelCase cases[] = {
        {"half", {50.0, false, false}, gui::kTrayFill, 0.5},
        {"full", {100.0, false, false}, gui::kTrayFill, 1.0},
        {"low", {15.0, false, true}, gui::kTrayLowFill, 0.15},
        {"charging", {80.0, true, false}, gui::kTrayFill, 0.8},
        {"over a hundred", {250.0, false, false}, gui::kTrayFill, 1.0},
        {"no figure", {std::nullopt, false, false}, std::nullopt, 0.0},
    };
    const QRect inside = gui::trayFillArea(kSize);
    ASSERT_GT(inside.height(), 20);
    for (const auto& c : cases) {
        const QImage picture = gui::trayPicture(c.level, kSize);
        ASSERT_EQ(picture.size(), QSize(kSize, kSize)) << c.what;
        const int x = inside.left() + 1;
        const int filledTop = inside.bottom() + 1 - static_cast<int>(std::lround(c.share * inside.height()));
        if (c.fill) EXPECT_EQ(at(picture, x, inside.bottom()), *c.fill) << c.what;
        else EXPECT_NE(at(picture, x, inside.bottom()), gui::kTrayFill) << c.what;
        if (c.fill && filledTop > inside.top() + 1) {
            EXPECT_EQ(at(picture, x, filledTop), *c.fill) << c.what << ": the fill's top line";
            EXPECT_NE(at(picture, x, filledTop - 2), *c.fill) << c.what << ": above the fill";
        }
    }
}

TEST(TrayPictureTest, ChargingDrawsTheBoltOverTheMiddle) {
    const QImage plain = gui::trayPicture({50.0, false, false}, kSize);
    const QImage charging = gui::trayPicture({50.0, true, false}, kSize);
    const QPoint middle = gui::trayFillArea(kSize).center();
    EXPECT_EQ(at(charging, middle.x(), middle.y()), gui::kTrayBolt);
    EXPECT_NE(at(plain, middle.x(), middle.y()), gui::kTrayBolt);
    // Outside the body nothing is drawn: the tray's own background shows.
    EXPECT_EQ(qAlpha(charging.pixel(0, 0)), 0);
}

TEST(TrayLevelTest, LowAtOrBelowTheHighestAlertWhileNotCharging) {
    struct Case {
        std::optional<double> percent;
        bool charging;
        std::optional<int> highest;
        bool low;
    };
    const Case cases[] = {
        {20.0, false, 20, true},           {20.4, false, 20, false},         {5.0, true, 20, false},
        {5.0, false, std::nullopt, false}, {std::nullopt, false, 20, false},
    };
    for (const auto& c : cases) {
        gui::PanelReading reading;
        reading.percent = c.percent;
        reading.charging = c.charging;
        EXPECT_EQ(gui::trayLevelOf(reading, c.highest).low, c.low)
            << (c.percent ? *c.percent : -1) << " charging " << c.charging;
    }
}

TEST(TrayToolTipTest, ThePanelsFiguresUnderItsOwnCaptions) {
    const TranslationTable texts(
        {{"percentage", "Charge"}, {"time left", "Time Left"}, {"time to full", "Time to Full"}, {"state", "State"}});
    EXPECT_EQ(gui::trayToolTip(nullptr, texts), "Quorvane");
    gui::PanelReading reading;
    reading.texts = {"62%", "1 h 30 min", "98%", "Discharging", "time left"};
    EXPECT_EQ(gui::trayToolTip(&reading, texts), "Quorvane\nCharge: 62%\nTime Left: 1 h 30 min\nState: Discharging");
    reading.texts.timeCaptionKey = "time to full";
    reading.texts.state = "Charging";
    EXPECT_EQ(gui::trayToolTip(&reading, texts), "Quorvane\nCharge: 62%\nTime to Full: 1 h 30 min\nState: Charging");
}

// The main screen with the tray companion over it; the test platform has no tray, so
// the icon is shown by hand as start-up does where there is one.
class TrayCompanionTest : public MainScreenFixture {
protected:
    void buildWithTray(const std::string& settings) {
        fp.files.files[kSettingsPath] = settings;
        build({});
        window->setCloseHook([this] {
            ++closeHooks;
            screen->closing();
        });
        follower = std::make_unique<gui::ScreenFollower>(*window);
        tray = std::make_unique<gui::TrayCompanion>(*services, *screen, *follower);
        tray->showIcon();
    }
    void TearDown() override {
        tray.reset();
        follower.reset();
        MainScreenFixture::TearDown();
    }

    std::unique_ptr<gui::ScreenFollower> follower;
    std::unique_ptr<gui::TrayCompanion> tray;
    int closeHooks = 0;
};

TEST_F(TrayCompanionTest, KeptInTrayClosingHidesAndQuitRunsTheCloseHook) {
    buildWithTray(R"({"keepRunningInTray":true})");
    ASSERT_TRUE(window->isVisible());
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closeHooks, 0);
    EXPECT_TRUE(tray->icon().isVisible());

    tray->toggleWindow();
    EXPECT_TRUE(window->isVisible());
    tray->toggleWindow();
    EXPECT_FALSE(window->isVisible());

    tray->quit();
    EXPECT_EQ(closeHooks, 1);
    EXPECT_FALSE(tray->icon().isVisible());
}

TEST_F(TrayCompanionTest, WithoutTheSettingClosingEndsAsBefore) {
    buildWithTray(R"({"keepRunningInTray":false})");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(closeHooks, 1);
}

// Hidden, nothing draws: the gauge's loop is paused, and runs again once shown.
TEST_F(TrayCompanionTest, TheGaugeRestsWhileTheWindowIsHidden) {
    buildWithTray(R"({"keepRunningInTray":true})");
    auto* gaugeLoop = window->findChild<gui::LoopHolder*>("liquidBatteryLoop");
    ASSERT_NE(gaugeLoop, nullptr);
    EXPECT_TRUE(gaugeLoop->running());
    window->close();
    EXPECT_FALSE(gaugeLoop->running());
    tray->showWindow();
    EXPECT_TRUE(gaugeLoop->running());
}

}  // namespace
}  // namespace quorvane::testing
