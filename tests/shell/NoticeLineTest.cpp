// The window's notice line: where it shows, how long, and that it never takes a tap.
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Gui/AppWindow.hpp"
#include "Gui/NoticeLine.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::gui {
namespace {

using testing::grab;
using testing::waitUntil;

// Gives the tests a fresh window whose notice line knows one key, "failed", over a content with a
// button. The constructor waits until that content is visible, so pictures and geometry are taken
// from a laid-out window.
class NoticeLineTest : public ::testing::Test {
protected:
    NoticeLineTest() : window(std::make_unique<AppWindow>()) {
        window->notices().setTranslations(&texts);
        // A content with a button where the line shows.
        auto* content = new QWidget;
        button = new QPushButton("under", content);
        // Low enough for the button's centre to fall inside the line's strip, which the tap test
        // asserts before relying on it.
        button->setGeometry(500, AppWindow::kHeight - 2 * AppWindow::kContentMargin - 25, 200, 20);
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++taps; });
        window->setContent(content);
        window->show();
        waitUntil([&] { return content->isVisible(); });
    }
    NoticeLine& line() { return window->notices(); }

    // Declared before the window because the line is given its address: members are destroyed in
    // reverse order, so the table outlives the line.
    TranslationTable texts{{{"failed", "It failed"}}};
    std::unique_ptr<AppWindow> window;
    QPushButton* button = nullptr;
    int taps = 0;
};

TEST_F(NoticeLineTest, ShowsAtTheBottomOverTheContentThenGoes) {
    const QImage before = grab(window.get());
    // A short stay, so that the last wait of this test sees the line hide by itself.
    line().setShownFor(100);
    line().show(failureNotice("failed", "disk full"));
    EXPECT_EQ(line().text(), "It failed: disk full");
    ASSERT_TRUE(line().isVisible());
    EXPECT_EQ(line().geometry(),
              QRect(0, AppWindow::kHeight - NoticeLine::kHeight, AppWindow::kWidth, NoticeLine::kHeight));
    const QImage shown = grab(window.get());
    const int middle = AppWindow::kHeight - NoticeLine::kHeight / 2;
    int changed = 0;
    // One pixel in four is sampled, kWidth / 4 in all, so more than kWidth / 8 changed means over
    // half the row differs: a strip across the window, not just some text.
    for (int x = 0; x < AppWindow::kWidth; x += 4) changed += shown.pixel(x, middle) != before.pixel(x, middle);
    EXPECT_GT(changed, AppWindow::kWidth / 8);
    for (int x = 0; x < AppWindow::kWidth; x += 8) ASSERT_EQ(shown.pixel(x, 300), before.pixel(x, 300)) << x;
    EXPECT_TRUE(waitUntil([&] { return !line().isVisible(); }));
}

TEST_F(NoticeLineTest, LetsTapsThroughToWhatLiesUnder) {
    line().show(failureNotice("failed", ""));
    ASSERT_TRUE(line().isVisible());
    const QPoint onButton = button->mapTo(window.get(), button->rect().center());
    ASSERT_TRUE(line().geometry().contains(onButton));
    // childAt passes over widgets that are transparent to the mouse, so it finds the button only
    // while the line lets taps through.
    EXPECT_EQ(window->childAt(onButton), button);
}

TEST_F(NoticeLineTest, StaysAboveAContentSetAfterIt) {
    line().show(failureNotice("failed", ""));
    auto* page = new QWidget;
    // An opaque page would hide the line if it were stacked above it.
    page->setAutoFillBackground(true);
    window->setContent(page);
    // Last among the window's children is drawn on top.
    EXPECT_EQ(window->children().last(), &line());
    const QColor shown = grab(window.get()).pixelColor(10, AppWindow::kHeight - 5);
    EXPECT_EQ(shown, line().palette().color(QPalette::Window));
}

TEST_F(NoticeLineTest, AMissingKeyShowsNothing) {
    line().show(failureNotice("unknown key", "disk full"));
    EXPECT_FALSE(line().isVisible());
}

TEST_F(NoticeLineTest, TheSinkDeliversFromAnotherThreadAndOutlivesTheLine) {
    NoticeSink sink = line().sink();
    std::thread([sink] { sink(failureNotice("failed", "from a loop")); }).join();
    EXPECT_TRUE(waitUntil([&] { return line().isVisible(); }));
    EXPECT_EQ(line().text(), "It failed: from a loop");
    window.reset();
    // The copied sink must stay callable once the line is destroyed. Processing events afterwards
    // runs whatever the call may have posted, so a late delivery to the dead line would show up
    // here.
    sink(failureNotice("failed", "after the window"));
    QApplication::processEvents();
}

}  // namespace
}  // namespace quorvane::gui
