#include <gtest/gtest.h>

#include "Gui/ScreenFit.hpp"

namespace quorvane::gui {
namespace {

const QSize kWindow(1200, 700);

struct FitCase {
    const char* what;
    ScreenRoom room;
    std::optional<qreal> ratio;
};

// Rooms in device pixels: a laptop screen less its taskbar, and a title bar and borders.
TEST(ScreenFit, LowersTheRatioOnlyAsFarAsTheFrameAndTheTaskbarNeed) {
    const QMargins windowsFrame(8, 31, 8, 8);
    const FitCase cases[] = {
        {"fits at 100 %", {QRect(0, 0, 1920, 1040), windowsFrame, 1.0}, std::nullopt},
        {"fits at 125 % on 1920 x 1080", {QRect(0, 0, 1920, 1040), windowsFrame, 1.25}, std::nullopt},
        // (1040 - 39) / 700 = 1.43; the width would allow 1.59
        {"150 % on 1920 x 1080 runs under the taskbar", {QRect(0, 0, 1920, 1040), windowsFrame, 1.5}, 183.0 / 128},
        // (1600 - 16) / 1200 = 1.32 is the tighter side
        {"a tall screen limits the width", {QRect(0, 0, 1600, 2000), windowsFrame, 2.0}, 168.0 / 128},
        // (728 - 39) / 700 = 0.984: below 1, drawn through the scaled view
        {"125 % on 1366 x 768 goes below 1", {QRect(0, 0, 1366, 728), windowsFrame, 1.25}, 125.0 / 128},
        {"100 % on 1366 x 768 too", {QRect(0, 0, 1366, 728), windowsFrame, 1.0}, 125.0 / 128},
        // (560 - 39) / 700 = 0.744; the width would allow 0.84
        {"at 1 on 1024 x 600", {QRect(0, 0, 1024, 560), windowsFrame, 1.0}, 95.0 / 128},
        {"a tiny screen stops at half", {QRect(0, 0, 320, 200), windowsFrame, 1.0}, kSmallestFitRatio},
        {"at the smallest already, too big stays", {QRect(0, 0, 320, 200), windowsFrame, kSmallestFitRatio},
         std::nullopt},
        {"no frame, exactly full", {QRect(0, 0, 2400, 1400), QMargins(), 2.0}, std::nullopt},
        {"a screen at an offset counts its size only", {QRect(1920, 300, 1366, 768), QMargins(), 2.0}, 140.0 / 128},
    };
    for (const FitCase& c : cases) {
        const std::optional<qreal> ratio = ratioToFit(kWindow, c.room);
        ASSERT_EQ(ratio.has_value(), c.ratio.has_value()) << c.what;
        if (!ratio) continue;
        EXPECT_DOUBLE_EQ(*ratio, *c.ratio) << c.what;
        if (*ratio > kSmallestFitRatio) {
            EXPECT_LE(qRound(kWindow.height() * *ratio) + c.room.frame.top() + c.room.frame.bottom(),
                      c.room.available.height()) << c.what;
            EXPECT_LE(qRound(kWindow.width() * *ratio) + c.room.frame.left() + c.room.frame.right(),
                      c.room.available.width()) << c.what;
        }
    }
}

TEST(ScreenFit, CentresInTheAvailableAreaOrKeepsTheTopLeftCorner) {
    EXPECT_EQ(centredPosition(QSize(1216, 739), QRect(0, 0, 1920, 1040)), QPoint(352, 150));
    EXPECT_EQ(centredPosition(QSize(1216, 739), QRect(1920, 40, 1366, 1000)), QPoint(1920 + 75, 40 + 130));
    EXPECT_EQ(centredPosition(QSize(1216, 739), QRect(0, 0, 1366, 728)), QPoint(75, 0));
}

}  // namespace
}  // namespace quorvane::gui
