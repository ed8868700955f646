/*
 * Checks the arithmetic that fits the window to a screen, without opening one. ratioToFit lowers a
 * device ratio until window and frame fit the available area, and viewScaleOn decides whether the
 * window is drawn through a scaled view. centredPosition and keptInside then place the outer
 * rectangle. The long test chains these as a move between screens would: scale and centre on the
 * first, rescale for the next, then push the dropped rectangle inside.
 */
#include <gtest/gtest.h>

#include <QtMath>

#include <string>

#include "Gui/ScreenFit.hpp"

namespace quorvane::gui {
namespace {

// In units, before a device ratio or view scale is applied.
const QSize kWindow(1200, 700);

struct FitCase {
    const char* what;
    ScreenRoom room;
    // Empty when the present ratio can stay, either because the window fits or because it is
    // already at the smallest ratio.
    std::optional<qreal> ratio;
};

// Rooms in device pixels: a laptop screen less its taskbar, and a title bar and borders.
TEST(ScreenFit, LowersTheRatioOnlyAsFarAsTheFrameAndTheTaskbarNeed) {
    const QMargins windowsFrame(8, 31, 8, 8);
    // Expected ratios are whole 128ths, rounded down so that the window does not outgrow the room:
    // 1001 / 700 * 128 = 183.04 gives 183 / 128. The frame takes 39 pixels of height and 16 of
    // width, and the tighter side decides.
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
        {"at the smallest already, too big stays",
         {QRect(0, 0, 320, 200), windowsFrame, kSmallestFitRatio},
         std::nullopt},
        {"no frame, exactly full", {QRect(0, 0, 2400, 1400), QMargins(), 2.0}, std::nullopt},
        {"a screen at an offset counts its size only", {QRect(1920, 300, 1366, 768), QMargins(), 2.0}, 140.0 / 128},
    };
    for (const FitCase& c : cases) {
        const std::optional<qreal> ratio = ratioToFit(kWindow, c.room);
        // Stops the test on a mismatch, so past the next line both optionals hold a value and can
        // be dereferenced.
        ASSERT_EQ(ratio.has_value(), c.ratio.has_value()) << c.what;
        if (!ratio) continue;
        EXPECT_DOUBLE_EQ(*ratio, *c.ratio) << c.what;
        // At the smallest ratio the window may still be too big, so fitting is not demanded there.
        // Above it the fit can be exact: 700 * 183 / 128 rounds to 1001, and 39 of frame makes
        // 1040 of 1040.
        if (*ratio > kSmallestFitRatio) {
            EXPECT_LE(qRound(kWindow.height() * *ratio) + c.room.frame.top() + c.room.frame.bottom(),
                      c.room.available.height())
                << c.what;
            EXPECT_LE(qRound(kWindow.width() * *ratio) + c.room.frame.left() + c.room.frame.right(),
                      c.room.available.width())
                << c.what;
        }
    }
}

// Half the spare room goes before the window, rounded down: (1920 - 1216) / 2 = 352 and (1040 -
// 739) / 2 = 150. The area's own offset is added. In the last case the height lacks 11 pixels, so
// y stays at the top edge instead of going negative.
TEST(ScreenFit, CentresInTheAvailableAreaOrKeepsTheTopLeftCorner) {
    EXPECT_EQ(centredPosition(QSize(1216, 739), QRect(0, 0, 1920, 1040)), QPoint(352, 150));
    EXPECT_EQ(centredPosition(QSize(1216, 739), QRect(1920, 40, 1366, 1000)), QPoint(1920 + 75, 40 + 130));
    EXPECT_EQ(centredPosition(QSize(1216, 739), QRect(0, 0, 1366, 728)), QPoint(75, 0));
}

struct Screen {
    const char* name;
    ScreenRoom room;  // device pixels
};

// The window's outer rectangle, in device pixels, with its top-left corner at `at`.
QRect outerAt(QPoint at, const ScreenRoom& room, std::optional<qreal> viewScale) {
    // Without a view scale the pixel ratio alone counts: at 2.0 the window is 2400 x 1400, and a
    // frame of 16, 62, 16, 16 makes it 2432 x 1478.
    const qreal drawn = room.pixelRatio * viewScale.value_or(1);
    return QRect(at, QSize(qFloor(kWindow.width() * drawn), qFloor(kWindow.height() * drawn)).grownBy(room.frame));
}

// The window opens on one screen, then is moved to another (dropped in its middle, or
// half off its right edge), or the screen's DPI changes under it: wherever it is, it
// lies inside the work area, and Qt draws it by itself only at one device pixel per unit
// or more, at the screen's own ratio.
TEST(ScreenFit, OnEveryScreenItMovesToTheWindowFitsAndIsDrawnWholeOrThroughTheView) {
    const QMargins frame(8, 31, 8, 8);
    // The frame grows with the screen's ratio, so at 1.5 its top of 31 becomes 46.5, rounded to
    // 47.
    const auto at = [&](qreal ratio) {
        return QMargins(qRound(8 * ratio), qRound(31 * ratio), qRound(8 * ratio), qRound(8 * ratio));
    };
    const Screen screens[] = {
        {"1366 x 768 at 125 %", {QRect(0, 0, 1366, 728), at(1.25), 1.25}},
        {"1366 x 768 at 100 %", {QRect(0, 0, 1366, 728), frame, 1.0}},
        {"1920 x 1080 at 100 %", {QRect(1366, 0, 1920, 1040), frame, 1.0}},
        {"1920 x 1080 at 150 %", {QRect(1366, 0, 1920, 1040), at(1.5), 1.5}},
        {"3840 x 2160 at 200 % above", {QRect(0, -2160, 3840, 2100), at(2), 2.0}},
        {"2560 x 1440 at 175 %", {QRect(-2560, 0, 2560, 1400), at(1.75), 1.75}},
        {"1024 x 600 at 100 %", {QRect(0, 0, 1024, 560), frame, 1.0}},
    };
    for (const Screen& start : screens) {
        // False because no view is in use before the window opens. The inner loop passes on
        // whether this first screen needed one.
        const auto startScale = viewScaleOn(kWindow, start.room, false);
        const QRect opened = outerAt(QPoint(), start.room, startScale);
        const QPoint centred = centredPosition(opened.size(), start.room.available);
        for (const Screen& next : screens) {
            const auto scale = viewScaleOn(kWindow, next.room, startScale.has_value());
            const std::string what = std::string(start.name) + " to " + next.name;
            // No scale means the window draws itself, which is allowed only at a ratio of 1 or
            // more and only if it did not start in the view: once in the view, it stays there.
            if (!scale) {
                EXPECT_GE(next.room.pixelRatio, 1.0) << what << ": drawn below one pixel per unit";
                EXPECT_FALSE(startScale) << what << ": left the view";
            } else {
                EXPECT_LE(*scale, 1.0) << what;
                EXPECT_GE(next.room.pixelRatio * *scale, kSmallestFitRatio) << what;
            }
            const QRect size = outerAt(QPoint(), next.room, scale);
            const QRect& room = next.room.available;
            // The first drop keeps the window's offset from the corner of the work area it came
            // from; the second leaves about half of it past the right edge.
            const QPoint dropped[] = {centred - start.room.available.topLeft() + room.topLeft(),
                                      QPoint(room.right() - size.width() / 2, room.top() + 10)};
            for (const QPoint& drop : dropped) {
                const QRect placed = outerAt(keptInside(QRect(drop, size.size()), room), next.room, scale);
                EXPECT_TRUE(room.contains(placed)) << what << ": " << placed.x() << "," << placed.y() << " "
                                                   << placed.width() << "x" << placed.height();
            }
        }
    }
}

// Each axis is clamped on its own. A window dropped too far right and down is pulled back to x =
// 2070, y = 301, where its far edges meet the room's; one too far left and up goes to the room's
// near edges.
TEST(ScreenFit, AWindowInsideTheWorkAreaStaysWhereItIs) {
    const QRect room(1366, 0, 1920, 1040);
    EXPECT_EQ(keptInside(QRect(1500, 100, 1216, 739), room), QPoint(1500, 100));
    EXPECT_EQ(keptInside(QRect(3000, 500, 1216, 739), room), QPoint(1366 + 1920 - 1216, 1040 - 739));
    EXPECT_EQ(keptInside(QRect(0, -50, 1216, 739), room), QPoint(1366, 0));
    EXPECT_EQ(keptInside(QRect(0, 0, 2000, 1100), room), QPoint(1366, 0)) << "bigger: the top-left corner";
}

}  // namespace
}  // namespace quorvane::gui
