#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "LiquidBattery/GaugeLevel.hpp"
#include "LiquidBattery/WaveFrame.hpp"

namespace quorvane {
namespace {

BatteryReading atPercent(double percent) {
    return BatteryReading{BatteryState::Discharging, percent * 10, 1000, 1000, 1, 12, 12};
}

TEST(GaugeLevel, TopEdgeFollowsTheCharge) {
    const std::pair<double, float> cases[] = {{0, 160.0f}, {50, 57.5f}, {100, -45.0f}, {75, 6.25f}, {120, -86.0f}};
    for (const auto& [percent, top] : cases) EXPECT_FLOAT_EQ(gaugeTopFor(percent), top) << percent;
}

TEST(GaugeLevel, LastBatteryWithAFiniteChargeDecides) {
    EXPECT_EQ(gaugeTop(false, {}), kDesktopTop);
    EXPECT_EQ(gaugeTop(true, {}), std::nullopt);
    EXPECT_EQ(gaugeTop(true, BatteryList{{atPercent(0), atPercent(100)}, std::nullopt}), -45.0f);
    EXPECT_EQ(gaugeTop(true, BatteryList{{atPercent(100), std::nullopt}, "[...]"}), -45.0f);
    BatteryReading noFull = atPercent(50);
    noFull.Full = 0;
    EXPECT_EQ(gaugeTop(true, BatteryList{{atPercent(0), noFull}, std::nullopt}), 160.0f);
    EXPECT_EQ(gaugeTop(true, BatteryList{{noFull}, std::nullopt}), std::nullopt);
    BatteryReading huge = atPercent(50);
    huge.Current = 1e300;
    EXPECT_EQ(gaugeTop(true, BatteryList{{huge}, std::nullopt}), std::nullopt);
}

TEST(GaugeLevel, WholeUnitsAreRoundedAndBounded) {
    EXPECT_EQ(gaugeTopUnits(57.5f), 58);
    EXPECT_EQ(gaugeTopUnits(-45.0f), -45);
    EXPECT_EQ(gaugeTopUnits(6.25f), 6);
    EXPECT_EQ(gaugeTopUnits(3e20f), 100000);
    EXPECT_EQ(gaugeTopUnits(-3e20f), -100000);
}

TEST(WaveRule, SurfaceIsTwoSinePeriodsAroundHalfHeight) {
    // x = 0: sin(0) = 0, so the surface is at row 287 of 575.
    EXPECT_EQ(waveThreshold(0, 202, 575, 0.0), 287);
    // A quarter period (x / w = 1/8) is a crest: 287.5 + 10.
    EXPECT_EQ(waveThreshold(25, 200, 575, 0.0), 297);
    EXPECT_EQ(waveThreshold(75, 200, 575, 0.0), 277);
    EXPECT_EQ(pixelColor(0, 286, 202, 575, 0.0), kAirPixel);
    EXPECT_EQ(pixelColor(0, 287, 202, 575, 0.0), kLiquidPixel);
    // Growing phase moves the pattern toward smaller x.
    EXPECT_EQ(waveThreshold(0, 200, 575, std::numbers::pi / 2), waveThreshold(25, 200, 575, 0.0));
}

// The kept buffer must always equal the plain rule, whatever sizes and phases came before.
TEST(WaveFrame, EqualsThePerPixelRuleFrameAfterFrame) {
    const std::pair<int, int> sizes[] = {{202, 575}, {202, 575}, {404, 1150}, {303, 863}, {202, 575}, {5, 3}, {1, 1}};
    WaveFrame frame;
    double phase = 0;
    for (const auto& [w, h] : sizes) {
        for (int tick = 0; tick < 5; ++tick, phase += kPhaseStep * 13) {
            frame.render(w, h, phase);
            ASSERT_EQ(frame.width(), w);
            ASSERT_EQ(frame.height(), h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(frame.pixel(x, y), pixelColor(x, y, w, h, phase))
                        << "pixel " << x << "," << y << " of " << w << "x" << h << " at phase " << phase;
        }
    }
}

// The frame works each column's sine out from kept column terms; every surface row must
// still be the exact rule's, on heights whose mid-line is whole or half, from the first
// tick and after the phase has grown for days or far beyond.
TEST(WaveFrame, KeptColumnSinesGiveTheExactRulesSurface) {
    const std::pair<int, double> cases[] = {{575, 0.0}, {574, 0.0}, {574, std::numbers::pi}, {20, 0.5}, {575, 1e5},
                                            {575, 1e9}, {575, 1e17}};
    for (const auto& [h, start] : cases) {
        WaveFrame frame;
        const int w = 202;
        const RowBand band = waveBand(h);
        int wrong = 0;
        double phase = start;
        for (int tick = 0; tick < 300; ++tick, phase += kPhaseStep) {
            frame.render(w, h, phase);
            for (int y = std::max(band.first - 1, 0); y < std::min(band.last + 1, h); ++y)
                for (int x = 0; x < w; ++x) wrong += frame.pixel(x, y) != pixelColor(x, y, w, h, phase);
        }
        EXPECT_EQ(wrong, 0) << "height " << h << " from phase " << start;
    }
}

TEST(WaveFrame, HugePhaseStaysDrawable) {
    WaveFrame frame;
    frame.render(10, 40, std::numeric_limits<double>::infinity());
    EXPECT_EQ(frame.pixel(0, 0), kAirPixel);
    EXPECT_EQ(frame.pixel(0, 39), kLiquidPixel);
}

TEST(WaveFrame, BandHoldsEveryRowTheSurfaceCanCross) {
    // Surface rows run from trunc(287.5 - 10) = 277 to trunc(287.5 + 10) = 297.
    const RowBand band = waveBand(575);
    EXPECT_EQ(band.first, 277);
    EXPECT_EQ(band.last, 297);
    const RowBand tiny = waveBand(4);
    EXPECT_EQ(tiny.first, 0);
    EXPECT_EQ(tiny.last, 4);
}

// Air adds its 23 to each channel of the backdrop (saturating), liquid covers it.
TEST(WaveColours, WhatThePixelsShowOverAnOpaqueBackdrop) {
    const struct {
        std::uint32_t backdrop, air;
    } cases[] = {{0xFF0B1018u, 0xFF22272Fu}, {0xFFFAF005u, 0xFFFFFF1Cu}, {0xFF000000u, 0xFF171717u}};
    for (const auto& c : cases) {
        const WaveColours shown = shownOver(c.backdrop);
        EXPECT_EQ(shown.air, c.air) << std::hex << c.backdrop;
        EXPECT_EQ(shown.liquid, kLiquidPixel) << std::hex << c.backdrop;
    }
}

// A frame in other words is the same picture, tick after tick.
TEST(WaveFrame, DrawsInTheWordsItWasGiven) {
    const WaveColours shown = shownOver(0xFF0B1018u);
    WaveFrame frame(shown);
    for (double phase = 0; phase < 40 * kPhaseStep; phase += kPhaseStep) {
        frame.render(60, 80, phase);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(frame.pixel(x, y),
                          pixelColor(x, y, 60, 80, phase) == kAirPixel ? shown.air : shown.liquid)
                    << x << "," << y << " at " << phase;
    }
}

}  // namespace
}  // namespace quorvane
