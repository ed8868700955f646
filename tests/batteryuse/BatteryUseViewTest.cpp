// The advanced page's Battery use view: the busy program first with its watts, the
// discrete GPU's holder named, and the graph's area shared with the sessions table.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <memory>

#include "BatteryInfo/BatteryInfoPage.hpp"
#include "BatteryInfo/HistoryGraphWidget.hpp"
#include "BatteryUse/BatteryUse.hpp"
#include "BatteryUse/IdleBaseline.hpp"
#include "Gui/AppWindow.hpp"
#include "Gui/Widgets.hpp"
#include "support/FakePlatform.hpp"
#include "support/ScriptedBatteryReader.hpp"
#include "support/GuiTesting.hpp"
#include "support/ScriptedSampler.hpp"

namespace quorvane::testing {
namespace {

constexpr std::uint64_t kSecond = 1'000'000'000ULL;

// Each sample 3 s after the last on the fake clock: the encoder busy 2 s of them, the
// browser a little and holding the awake discrete GPU, the sleeper not at all.
ActivitySample threeSecondsLater(FixedClock& clock, std::uint64_t n) {
    // Taking a sample is what moves the fake clock, so the view sees 3 s pass between samples
    // however quickly the test runs.
    clock.epochSeconds += 3;
    // The counters are running totals, as n grows by one per call; only differences between two
    // samples matter. The sleeper's 5 s is the same each time, so it gains nothing and gets no
    // share.
    ActivitySample sample;
    sample.machineBusyNanoseconds = n * 3 * kSecond;
    sample.machineIdleNanoseconds = n * 9 * kSecond;
    sample.discreteGpuAwake = true;
    sample.processes = {{100, 1, "encoder", n * 2 * kSecond, n * 500, std::nullopt, false},
                        {200, 1, "browser", n * kSecond / 4, n * 90, std::nullopt, true},
                        {300, 1, "sleeper", 5 * kSecond, 3, std::nullopt, false}};
    return sample;
}

using testing::dischargingAt;

class BatteryUseView : public ::testing::Test {
protected:
    // Builds things in the order they depend on each other: the idle floor and the battery first,
    // then the power record, the service, the window and the services, and last the page that uses
    // them all. The 5 W floor and the 15 W drain leave 10 W to divide among the programs.
    void SetUp() override {
        fp.files.files[kIdlePowerPath] = "5.00\n";
        fp.battery.set(dischargingAt(15));
        const std::int64_t start = fp.clock.epochSeconds;
        // The power is recorded ahead for 250 s because the clock jumps 3 s with each sample and
        // no loop feeds the window here. That covers some 80 samples before the view would reach
        // seconds without power.
        for (std::int64_t second = start; second <= start + 250; ++second) power.observe(dischargingAt(15), second);
        use = std::make_unique<BatteryUse>(sampler, power, fp.ports());
        window = std::make_unique<gui::AppWindow>();
        mainScreen = gui::makeFreeContainer(nullptr);
        window->setContent(mainScreen);
        window->show();
        services = std::make_unique<gui::Services>(*window, fp.ports(), table);
        services->history = &history;
        services->batteryUse = use.get();
        page = gui::Battery_info(*window, mainScreen, *services);
        window->setContent(page);
        QApplication::processEvents();
    }
    // The window goes first, while the services and the table its page uses still exist. Left to
    // the members' own order, the table, declared last, would be destroyed before the window.
    void TearDown() override {
        window.reset();
        services.reset();
    }

    // Both hide texts read "Battery history", as either button leads back to the graph while its
    // own view is open.
    static std::unordered_map<std::string, std::string> texts() {
        return {{"battery use show", "Battery use"}, {"battery use hide", "Battery history"},
                {"sessions show", "Game sessions"},  {"sessions hide", "Battery history"},
                {"battery use watts", "%1-%2 W"},    {"battery use watts about", "about %1 W"},
                {"battery use watts small", "<1 W"}, {"battery use gpu awake", "GPU awake: %1"},
                {"battery use rest", "System"},      {"battery use heading", "%1 min %2 W"},
                {"battery use idle", "Idle %1 W"}};
    }
    QPushButton* button(const char* name) { return child<QPushButton>(page, name); }
    // Gives an empty list while the view does not exist, so a wait can call it repeatedly before
    // anything has been shown. The view is looked up anew each time, since switching views
    // replaces it.
    QList<QLabel*> cells(const char* name) {
        QWidget* view = child(page, "batteryUseView");
        return view ? view->findChildren<QLabel*>(name) : QList<QLabel*>();
    }

    FakePlatform fp;
    // The function reads fp.clock through this, so fp has to outlive the sampler; being declared
    // before it, it does. The service below likewise refers to the sampler and the power declared
    // above it.
    ScriptedSampler sampler{[this](std::uint64_t n) { return threeSecondsLater(fp.clock, n); }};
    PowerWindow power;
    std::unique_ptr<BatteryUse> use;
    BatteryHistory history{fp.files, fp.console, ""};
    std::unique_ptr<gui::Services> services;
    std::unique_ptr<gui::AppWindow> window;
    QWidget* mainScreen = nullptr;
    QWidget* page = nullptr;
    // The page keeps a pointer to the table it was given.
    TranslationTable table{texts()};
};

TEST_F(BatteryUseView, ListsTheBusyProgramFirstWithItsWatts) {
    ASSERT_NE(button("batteryUseButton"), nullptr);
    button("batteryUseButton")->click();
    // One sample gives no difference to split, so the first row may come late or still be blank.
    // Waiting for text in it, not just for the row, keeps the checks below from reading an
    // unfinished view.
    ASSERT_TRUE(waitUntil(
        [&] { return !cells("batteryUseWatts").isEmpty() && !cells("batteryUseWatts")[0]->text().isEmpty(); }, 20000));
    const auto names = cells("batteryUseName");
    // Of the 3 busy seconds in 3: the encoder 2, the browser a quarter; 10 W above idle.
    EXPECT_EQ(names[0]->text(), "encoder");
    // 2 of 3 busy seconds is 67 %, and that share of the 10 W above idle is 6.67 W, shown as 5-8
    // W.
    EXPECT_EQ(cells("batteryUseShare")[0]->text(), "67 %");
    EXPECT_EQ(cells("batteryUseWatts")[0]->text(), "5-8 W");
    EXPECT_EQ(names[1]->text(), "browser");
    // The system's row comes straight after the browser, which also shows that the sleeper was
    // given no row.
    EXPECT_EQ(names[2]->text(), "System");
    EXPECT_EQ(child<QLabel>(page, "batteryUseGpu")->text(), "GPU awake: browser");
    EXPECT_EQ(child<QLabel>(page, "batteryUseNote")->text(), "Idle 5.0 W");
    // The lines follow the last row, inside the graph's area.
    QWidget* view = child(page, "batteryUseView");
    EXPECT_LT(child<QLabel>(page, "batteryUseGpu")->geometry().top(), names[2]->geometry().bottom() + 80);
    // The rows and lines must fit the width of the view, or their right ends would be cut off.
    EXPECT_LE(view->childrenRect().right(), view->width());
    // The graph is hidden but not removed: the view takes over its area, and the button now offers
    // the way back.
    EXPECT_FALSE(child<gui::HistoryGraph>(page, "historyGraph")->isVisible());
    EXPECT_EQ(button("batteryUseButton")->text(), "Battery history");
}

TEST_F(BatteryUseView, SharesTheGraphsAreaWithTheSessionsTable) {
    button("batteryUseButton")->click();
    ASSERT_NE(child(page, "batteryUseView"), nullptr);
    button("gameSessionsButton")->click();
    // Deletions put off until the event loop runs are carried out here; otherwise the replaced
    // view could still be found by the next lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(child(page, "batteryUseView"), nullptr);
    EXPECT_NE(child(page, "gameSessionsView"), nullptr);
    // Opening the sessions closed the other view, so its button has to offer that view again. Only
    // the open view's button says "Battery history".
    EXPECT_EQ(button("batteryUseButton")->text(), "Battery use");
    EXPECT_EQ(button("gameSessionsButton")->text(), "Battery history");
    // A second click on the open view's own button closes it and brings the graph back, without
    // reopening the battery use view that was there before.
    button("gameSessionsButton")->click();
    EXPECT_EQ(child(page, "gameSessionsView"), nullptr);
    EXPECT_TRUE(child<gui::HistoryGraph>(page, "historyGraph")->isVisible());
}

}  // namespace
}  // namespace quorvane::testing
