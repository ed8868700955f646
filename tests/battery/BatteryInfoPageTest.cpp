/*
 * Opens the battery details page in a real window over a fake platform and checks its texts,
 * geometry and lifetime. A test scripts what the battery reader returns, builds the page, and
 * waits until the page's background loop has replaced the N/A figures the labels start with.
 * Labels are found by object name, so those names are part of what is tested. The loop goes on
 * reading objects that belong to the test, so a page with a running loop has to be closed or
 * deleted before they go out of scope.
 */
#include <QLayout>
#include <QPushButton>

#include <fstream>
#include <memory>
#include <sstream>

#include "BatteryGuiFixture.hpp"
#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryInfo/BatteryInfoPage.hpp"
#include "BatteryInfo/BatteryInfoTexts.hpp"
#include "BatteryInfo/HistoryGraphWidget.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Gui/AppWindow.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::testing {
namespace {

// Object names of the twelve basic lines, from top to bottom. The order counts: the layout test
// appends them as they stand here to build the column it expects.
const char* const kLines[] = {
    "batteryState",
    "batteryPercentage",
    "batteryLeft",
    "batteryLifeSpam",
    "batteryCapacityNow",
    "batteryCapacityTotal",
    "batteryCapacityDesign",
    "batteryCapacityNowAmp",
    "batteryCapacityTotalAmp",
    "batteryCapacityDesignAmp",
    "batteryVoltage",
    "batteryChargeRate",
};
// The lines that follow `kLines` in the column. Together they are the seventeen lines one update
// fills; batteryAverageLeft comes after both lists, and the tests name it on its own.
const char* const kDetailLines[] = {
    "batteryPower", "batteryCycleCount", "batteryMakeModel", "batteryChemistry", "batteryChargeLimit",
};

// Members are built in declaration order and destroyed in reverse. `history` takes its files and
// console from `fp`, so `fp` has to come first, and `window`, which holds the page, is declared
// after both.
class BatteryInfoPage : public ::testing::Test {
protected:
    // Puts a plain container in the window as the main screen, so that the back button has
    // somewhere to return to. The window is shown before a page is built because the tests read
    // laid-out positions and grab pixels.
    void SetUp() override {
        window = std::make_unique<gui::AppWindow>();
        mainScreen = gui::makeFreeContainer(nullptr);
        mainScreen->setObjectName("mainScreenStandIn");
        window->setContent(mainScreen);
        window->show();
    }
    // Builds the page the way most tests need it, with a history but no watch. `services` ends
    // with this call while the page lives on, and `table` belongs to the caller: tests whose page
    // runs a loop close that page before their table ends.
    QWidget* open(const TranslationTable& table, const std::string& lastOptimizeSaving = {}) {
        gui::Services services(*window, fp.ports(), table);
        services.history = &history;
        QWidget* page = gui::Battery_info(*window, mainScreen, services, lastOptimizeSaving);
        window->setContent(page);
        // Lets the layout settle, so that the caller can read positions and sizes at once.
        QApplication::processEvents();
        return page;
    }
    // Leaves the page through its own button, as a user would. A missing button fails the
    // assertion, which returns from this helper only; the calling test carries on. After a normal
    // return `page` has been deleted and must not be used again.
    void back(QWidget* page) {
        auto* button = child<QPushButton>(page, "backButton");
        ASSERT_NE(button, nullptr);
        button->click();
        // The replaced page is deleted as soon as the event loop runs again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Deletes the window, with whatever page is still in it, while the fake platform and the
    // history are alive.
    void TearDown() override { window.reset(); }

    FakePlatform fp;
    BatteryHistory history{fp.files, fp.console, ""};
    std::unique_ptr<gui::AppWindow> window;
    QWidget* mainScreen = nullptr;
};

// No battery is set, so this is the page as it is first built. The count of 21 is one unnamed
// widget, the back button, the heading, twelve basic lines, five detail lines and the average
// line.
TEST_F(BatteryInfoPage, StacksTwentyOneChildrenInOneColumn) {
    const TranslationTable english = languageTable("en");
    QWidget* page = open(english);
    QStringList order;
    // Far above the page, so that the first widget passes the check whatever its own position is.
    int lastBottom = -1000;
    for (QObject* o : page->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Skips children that are not widgets and widgets the column's layout does not manage, so
        // the history graph is not counted.
        if (w == nullptr || !page->layout() || page->layout()->indexOf(w) < 0) continue;
        order << w->objectName();
        EXPECT_EQ(w->x(), 0) << w->objectName().toStdString();
        EXPECT_EQ(w->width(), page->width()) << w->objectName().toStdString();
        // QRect::bottom() is y + height - 1, so a widget that starts right under the one before it
        // still passes; sharing even one row of pixels fails.
        EXPECT_GT(w->y(), lastBottom) << w->objectName().toStdString();
        lastBottom = w->geometry().bottom();
    }
    QStringList expected{"", "backButton", "infoLabel"};
    for (const char* line : kLines) expected << line;
    for (const char* line : kDetailLines) expected << line;
    expected << "batteryAverageLeft";
    ASSERT_EQ(order.size(), 21);
    // The first widget has no name to compare, so the match starts from the second. The size check
    // above still covers it.
    EXPECT_EQ(order.mid(1), expected.mid(1));
    EXPECT_EQ(child<QPushButton>(page, "backButton")->text(), "Back");

    auto* heading = child<QLabel>(page, "infoLabel");
    EXPECT_EQ(heading->text(), "Battery Info");
    EXPECT_EQ(heading->font().pixelSize(), 24);
    EXPECT_TRUE(heading->font().bold());
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0, 200, 110));
    QStringList lines;
    for (const char* line : kLines) lines << line;
    for (const char* line : kDetailLines) lines << line;
    lines << "batteryAverageLeft";
    for (const QString& name : lines) {
        const std::string line = name.toStdString();
        auto* label = child<QLabel>(page, line.c_str());
        EXPECT_EQ(label->font().pixelSize(), 20) << line;
        EXPECT_FALSE(label->font().bold()) << line;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255)) << line;
    }
    // The page background covers the window in the background colour.
    const QImage image = grab(window.get());
    EXPECT_EQ(colourAt(image, {600, 650}), QColor(11, 16, 24));
}

// The figures follow from a pack of 30000 mWh out of 40000, built for 50000, giving 6 W at 12 V:
// 30000 / 40000 is 75 %, 40000 / 50000 is 80 %, and 30000 / 6000 is 5 h. The wait of 900 ms is
// shorter than the loop's period of about a second, so the texts must come from its first update
// and not from a later one.
TEST_F(BatteryInfoPage, ShowsSeventeenLinesFromTheFirstUpdateInEveryLanguage) {
    BatteryReading pack = batteryPack(BatteryState::Discharging);
    // The charge limit is left empty on purpose: a detail the system does not report has to read
    // N/A while the others around it show their values.
    pack.Detail = BatteryDetail{321, "ACME", "Cell-X", "Li-ion", std::nullopt};
    fp.battery.set(batteries({pack}));
    for (const char* code : {"pt", "en", "es"}) {
        const TranslationTable table = languageTable(code);
        ASSERT_FALSE(table.empty()) << code;
        QWidget* page = open(table);
        // Spanish "state" is "Estado" already, so wait for a figure instead.
        ASSERT_TRUE(waitUntil([&] { return labelText(page, "batteryVoltage").find("N/A") == std::string::npos; }, 900))
            << code;
        const auto key = [&](const char* k) { return table.text(k); };
        // An updated state line begins with "Estado" in every language, so the caption is written
        // out here and not looked up in the table.
        EXPECT_EQ(labelText(page, "batteryState"), "Estado: " + key("discharging")) << code;
        EXPECT_EQ(labelText(page, "batteryPercentage"), key("percentageBat") + ": 75.00%") << code;
        EXPECT_EQ(labelText(page, "batteryLeft"), key("time left") + ": 5 h 0 min") << code;
        EXPECT_EQ(labelText(page, "batteryLifeSpam"), key("life spam") + ": 80.00%") << code;
        EXPECT_EQ(labelText(page, "batteryCapacityNow"), key("capacityNow") + ": 30000.00 (mWh)") << code;
        EXPECT_EQ(labelText(page, "batteryCapacityTotal"), key("capacityTotal") + ": 40000.00 (mWh)") << code;
        EXPECT_EQ(labelText(page, "batteryCapacityDesign"), key("capacityDesign") + ": 50000.00 (mWh)") << code;
        // The amp lines are energy divided by voltage: 30000 / 12 = 2500, 40000 / 12 = 3333.33,
        // 50000 / 12 = 4166.67, and for the current 6000 / 12 = 500.
        EXPECT_EQ(labelText(page, "batteryCapacityNowAmp"), key("capacityNowAmp") + ": 2500.00 (mA/h)") << code;
        EXPECT_EQ(labelText(page, "batteryCapacityTotalAmp"), key("capacityTotalAmp") + ": 3333.33 (mA/h)") << code;
        EXPECT_EQ(labelText(page, "batteryCapacityDesignAmp"), key("capacityDesignAmp") + ": 4166.67 (mA/h)") << code;
        EXPECT_EQ(labelText(page, "batteryVoltage"), key("voltage") + ": 12.00 V") << code;
        EXPECT_EQ(labelText(page, "batteryChargeRate"), key("charge") + " (mA): 500.00 (mA)") << code;
        EXPECT_EQ(labelText(page, "batteryPower"), key("power") + ": 6.00 W, " + key("power discharging")) << code;
        EXPECT_EQ(labelText(page, "batteryCycleCount"), key("cycle count") + ": 321") << code;
        EXPECT_EQ(labelText(page, "batteryMakeModel"), key("make and model") + ": ACME Cell-X") << code;
        EXPECT_EQ(labelText(page, "batteryChemistry"), key("chemistry") + ": Li-ion") << code;
        EXPECT_EQ(labelText(page, "batteryChargeLimit"), key("charge limit") + ": N/A") << code;
        // Closes the page before this round's `table` ends.
        back(page);
    }
}

// Five minutes of a 20 W drain kept by the history; this second the battery draws 60 W.
TEST_F(BatteryInfoPage, TheAverageTimeLeftFollowsTheLastFiveMinutesNotThisSecond) {
    const std::int64_t now = fp.clock.secondsSinceEpoch();
    std::vector<HistorySample> kept;
    // Writes one sample a minute, from 300 s to 60 s ago, which makes five. Each is the charge a
    // 20 W drain would have left on the way down to 30 Wh of 60: at 300 s it is 30 + 20 * 300 /
    // 3600 = 31.67 Wh, or 52.78 %. The power is negative because the battery is discharging.
    for (std::int64_t t = now - 300; t < now; t += 60)
        kept.push_back({t, static_cast<float>((30 + 20.0 * static_cast<double>(now - t) / 3600) / 60 * 100), -20,
                        BatteryState::Discharging});
    // The samples have to be in the file before the watch is built over this history, or the
    // average would have nothing but the current reading to go on.
    fp.files.files["logs/batteryHistory0.tsv"] = formatHistory(kept);
    BatteryWatch watch(&history);
    // This reading has 30000 mWh left at 60000 mW, so on its own it gives half an hour, a third of
    // what the average gives. That gap is what tells the two lines apart.
    const BatteryReading reading{BatteryState::Discharging, 30000, 60000, 60000, 60000, 12, 12, true};
    fp.battery.set(batteries({reading}));
    watch.observe(batteries({reading}), now, now);
    const TranslationTable english = languageTable("en");
    gui::Services services(*window, fp.ports(), english);
    services.history = &history;
    services.watch = &watch;
    QWidget* page = gui::Battery_info(*window, mainScreen, services);
    window->setContent(page);
    ASSERT_TRUE(waitUntil([&] { return labelText(page, "batteryAverageLeft").find("N/A") == std::string::npos; }));
    const std::string average = labelText(page, "batteryAverageLeft");
    // 30 Wh at 20 W is 90 minutes. One minute less is accepted too, for a result that falls just
    // under the full 90 and loses its last minute in the text.
    EXPECT_TRUE(average == "Average time left (5 min): 1 h 29 min" ||
                average == "Average time left (5 min): 1 h 30 min")
        << average;
    EXPECT_EQ(labelText(page, "batteryLeft"), "Time Left: 0 h 30 min");
    EXPECT_EQ(labelText(page, "batteryPower"), "Power: 60.00 W, discharging");
    // The page's loop reads `watch`, which ends with this scope: the page must go first.
    delete page;
}

// A watch that has seen a minute of discharging with the charger online.
TEST_F(BatteryInfoPage, ThePowerLineSaysDrainingWhileTheChargerCannotKeepUp) {
    // The pack is discharging although the power is online, which is what a charger too weak for
    // the load looks like.
    BatteryReading reading = batteryPack(BatteryState::Discharging);
    reading.PowerOnline = true;
    // Without a history behind it the watch knows only what is fed to it below, so the average
    // starts empty.
    BatteryWatch watch(nullptr);
    const std::int64_t now = fp.clock.secondsSinceEpoch();
    // Feeds one reading a second from 61 s ago up to now, just over a minute in all. The times are
    // passed in, so the test does not have to wait that minute.
    for (std::int64_t t = now - 61; t <= now; ++t) watch.observe(batteries({reading}), t, t);
    // Checked before the page is built, so that a watch that has not decided yet is not mistaken
    // for a wrong text on the page.
    ASSERT_TRUE(watch.drainingOnCharger());
    fp.battery.set(batteries({reading}));
    const TranslationTable english = languageTable("en");
    gui::Services services(*window, fp.ports(), english);
    services.history = &history;
    services.watch = &watch;
    QWidget* page = gui::Battery_info(*window, mainScreen, services);
    window->setContent(page);
    ASSERT_TRUE(waitForText(page, "batteryPower", "Power: 6.00 W, draining")) << labelText(page, "batteryPower");
    // A minute of readings is still too little for the five-minute average, so the line gives its
    // reason in place of a time. The escaped bytes are an em dash in UTF-8.
    EXPECT_EQ(labelText(page, "batteryAverageLeft"), "Average time left (5 min): \xE2\x80\x94 (collecting readings)");
    delete page;
}

// While the average gathers readings its line names the state the time line above names,
// and every text it can hold, in every language, ends left of the graph.
TEST_F(BatteryInfoPage, TheAverageLineFollowsTheStateAndFitsItsColumnWhileItGathers) {
    const char* const reasons[] = {kAverageCollecting, kAverageNoFlow, kAverageNoBattery, kAverageNoEnergy};
    // An hour of charging behind, for the graph beside the lines.
    const std::int64_t now = fp.clock.secondsSinceEpoch();
    // Goes from the oldest minute to the newest. The charge climbs by 150 mWh a minute, from 21000
    // an hour ago to 29850 a minute ago.
    for (std::int64_t minute = 60; minute > 0; --minute)
        history.observe(batteries({batteryPack(BatteryState::Charging, 30000 - 150.0 * static_cast<double>(minute))}),
                        now - minute * 60);
    for (const char* code : {"pt", "en", "es"}) {
        const TranslationTable table = languageTable(code);
        for (const BatteryState state : {BatteryState::Charging, BatteryState::Discharging}) {
            // A fresh watch for each state: one carried over from the round before would already
            // hold readings and might no longer be gathering.
            BatteryWatch watch(nullptr);
            fp.battery.set(batteries({batteryPack(state)}));
            gui::Services services(*window, fp.ports(), table);
            services.history = &history;
            services.watch = &watch;
            QWidget* page = gui::Battery_info(*window, mainScreen, services);
            window->setContent(page);
            const std::string caption = table.text(state == BatteryState::Charging ? "average time to full"
                                                                                   : "average time left");
            // The whole expected line, caption and reason together, so a page that picks the
            // caption of the other state fails here.
            const std::string gathering = caption + ": \xE2\x80\x94 (" + table.text(kAverageCollecting) + ")";
            EXPECT_TRUE(waitForText(page, "batteryAverageLeft", gathering))
                << code << ": " << labelText(page, "batteryAverageLeft");
            if (state == BatteryState::Charging) testing::saveScreenshot(window.get(), std::string("advanced-") + code);
            auto* line = child<QLabel>(page, "batteryAverageLeft");
            const int graphLeft = child<gui::HistoryGraph>(page, "historyGraph")->geometry().left();
            // The page shows only the collecting reason in this test, so the other texts are built
            // with `averageLine` and measured in the label's own font, from the label's left edge.
            for (const char* reason : reasons) {
                AverageTime average;
                average.reasonKey = reason;
                const QString text = gui::qs(averageLine(average, table, state != BatteryState::Charging));
                EXPECT_LT(line->x() + line->fontMetrics().horizontalAdvance(text), graphLeft)
                    << code << ": " << text.toStdString();
            }
            // The watch and the table end with their rounds, so the page has to go first.
            delete page;
        }
    }
}

// With no battery the page shows fixed texts. The graph needs its own message too: "no history
// desktop" must differ from "no history yet", or the check on the graph could not tell which one
// it got.
TEST_F(BatteryInfoPage, DesktopShowsItsTextAndBackRestoresTheMainScreen) {
    const TranslationTable english = languageTable("en");
    QWidget* page = open(english);
    EXPECT_EQ(labelText(page, "batteryState"), "No Battery");
    EXPECT_EQ(labelText(page, "batteryPercentage"), "Charge Level: N/A");
    EXPECT_EQ(labelText(page, "batteryChargeRate"), "Battery Current: N/A");
    EXPECT_EQ(labelText(page, "batteryPower"), "Power: N/A");
    EXPECT_EQ(labelText(page, "batteryChargeLimit"), "Charge Limit: N/A");
    auto* graph = child<gui::HistoryGraph>(page, "historyGraph");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->emptyText().toStdString(), english.text("no history desktop"));
    EXPECT_NE(english.text("no history desktop"), english.text("no history yet"));
    // The condition never holds, so this is a plain wait. It lasts longer than the loop's period
    // of about a second, so a running loop would have made a second read by the end of it.
    waitUntil([] { return false; }, 1200);
    EXPECT_EQ(fp.battery.calls(), 1);
    back(page);
    EXPECT_EQ(window->content(), mainScreen);
}

TEST_F(BatteryInfoPage, AFailedReadKeepsTheLinesAsTheyWere) {
    // A battery at build, then every read fails: the lines keep their first texts.
    const ScriptedBatteryReader reader(batteries({batteryPack(BatteryState::Charging)}),
                                       batteries({batteryPack(BatteryState::Charging)}, "[{State:EIO}]"));
    const TranslationTable english = languageTable("en");
    QWidget* page = gui::Battery_info(*window, mainScreen, gui::Services(*window, withReader(fp, reader), english));
    window->setContent(page);
    // The first call is the one made at build, so the second is the loop's first failed read. Once
    // a third has begun, the second has been dealt with in full.
    ASSERT_TRUE(waitUntil([&] { return reader.calls() >= 3; }, 2500));
    QApplication::processEvents();
    // "State" and not "Estado" shows that no update has reached the line since the page was built.
    EXPECT_EQ(labelText(page, "batteryState"), "State: N/A");
    EXPECT_EQ(labelText(page, "batteryVoltage"), "Voltage: N/A");
    EXPECT_NE(fp.console.outText().find("Erro ao obter informações da bateria: [{State:EIO}]\n"), std::string::npos);
    // The page's loop reads `reader`, which ends with this scope: the page must go first.
    delete page;
}

// Opens the page twice in a row. A loop left over from the first page would double the reads and
// go on using a page that is gone.
TEST_F(BatteryInfoPage, ReopeningNeverLeavesTwoLoopsOnTheShownPage) {
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}));
    const TranslationTable english = languageTable("en");
    // QPointer turns null when its widget is deleted, which is how the test sees below that the
    // old page is really gone.
    QPointer<QWidget> first = open(english);
    // The line reads "State: N/A" until the first update, so this prefix proves that the loop is
    // running before the page is left.
    ASSERT_TRUE(waitUntil([&] { return startsWith(labelText(first, "batteryState"), "Estado: "); }));
    back(first);
    EXPECT_EQ(window->content(), mainScreen);
    // The old page goes with its loop, joined before its texts are destroyed.
    EXPECT_TRUE(first.isNull());

    QWidget* second = open(english);
    ASSERT_TRUE(waitUntil([&] { return startsWith(labelText(second, "batteryState"), "Estado: "); }));
    EXPECT_EQ(window->findChildren<QObject*>("batteryInfoLoop").size(), 1);
    // One loop reads about once a second.
    const int calls = fp.battery.calls();
    // In 2.1 s one loop makes two reads, or three if the timing falls that way. Two loops would
    // make at least four.
    waitUntil([] { return false; }, 2100);
    EXPECT_LE(fp.battery.calls() - calls, 3);
    back(second);
}

TEST_F(BatteryInfoPage, BackStopsTheLoopAtOnce) {
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}));
    const TranslationTable english = languageTable("en");
    QWidget* page = open(english);
    // One read belongs to the build, so a second one shows that the loop has started.
    ASSERT_TRUE(waitUntil([&] { return fp.battery.calls() >= 2; }));
    back(page);
    // A short pause before the count is taken, then a wait longer than one period. A loop that
    // outlived its page would read again within it.
    waitUntil([] { return false; }, 200);
    const int calls = fp.battery.calls();
    waitUntil([] { return false; }, 1300);
    EXPECT_EQ(fp.battery.calls(), calls);
}

// The notice line's last word on what Optimize saved stays on the page, below the other
// lines, left of the graph and above the bottom strip; without one there is no such line.
TEST_F(BatteryInfoPage, KeepsTheLastOptimizeSavingBelowTheLines) {
    fp.battery.set(batteries({batteryPack(BatteryState::Discharging)}));
    for (const char* code : {"pt", "en", "es"}) {
        const TranslationTable table = languageTable(code);
        // The text is handed to the page as it is and is expected back unchanged in every
        // language. The escape is a true minus sign, not a hyphen.
        const std::string said = "Optimize: 24.1 W before, 19.8 W after (\u22124.3 W)";
        QWidget* page = open(table, said);
        auto* saving = child<QLabel>(page, "batteryLastOptimize");
        ASSERT_NE(saving, nullptr) << code;
        EXPECT_EQ(saving->text().toStdString(), said) << code;
        EXPECT_GT(saving->y(), child<QLabel>(page, "batteryAverageLeft")->geometry().bottom()) << code;
        // The lowest 30 units of the page are kept for the bottom strip, so the line has to end
        // above them.
        EXPECT_LE(saving->geometry().bottom(), page->height() - 30) << code;
        EXPECT_LT(saving->x() + saving->fontMetrics().horizontalAdvance(saving->text()),
                  child<gui::HistoryGraph>(page, "historyGraph")->geometry().left())
            << code;
        back(page);
        EXPECT_EQ(child<QLabel>(open(table), "batteryLastOptimize"), nullptr) << code;
        // The page opened in the line above was not kept in a variable, so it is found by its
        // name. It has to be closed before `table` ends.
        back(window->findChild<QWidget*>("batteryInfoContent"));
    }
}

// Uses long names and every detail filled in, the hardest case for the column. All labels on the
// page are measured by their text and not by their width, since a label can be wider than what it
// shows.
TEST_F(BatteryInfoPage, TheGraphSitsBesideTheLinesInsideTheWindowAndAboveItsBottomStrip) {
    BatteryReading pack = batteryPack(BatteryState::Discharging);
    pack.Detail = BatteryDetail{1234, "Manufacturer Name Incorporated", "Model Name 1234567890", "Li-poly", 80};
    fp.battery.set(batteries({pack}));
    for (const char* code : {"pt", "en", "es"}) {
        const TranslationTable table = languageTable(code);
        QWidget* page = open(table);
        // The chemistry comes from the detail, so once it shows, the loop has filled the labels
        // and the texts measured below are the real ones.
        ASSERT_TRUE(waitUntil([&] { return labelText(page, "batteryChemistry").find("Li-poly") != std::string::npos; }))
            << code;
        auto* graph = child<gui::HistoryGraph>(page, "historyGraph");
        ASSERT_NE(graph, nullptr);
        const QRect box = graph->geometry();
        EXPECT_TRUE(page->rect().contains(box)) << code;
        EXPECT_LE(box.bottom(), page->height() - 30) << code;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LT(textEnd, box.left()) << code << " " << label->objectName().toStdString();
        }
        // Too long a make and model is cut short, whole in its tool tip.
        auto* makeModel = child<QLabel>(page, "batteryMakeModel");
        EXPECT_TRUE(makeModel->text().endsWith(QChar(0x2026))) << code << " " << makeModel->text().toStdString();
        EXPECT_EQ(makeModel->toolTip().toStdString(),
                  table.text("make and model") + ": Manufacturer Name Incorporated Model Name 1234567890");
        // The last line ends above the bottom strip too.
        EXPECT_LE(child<QLabel>(page, "batteryChargeLimit")->geometry().bottom(), page->height() - 30) << code;
        back(page);
    }
}

}  // namespace
}  // namespace quorvane::testing
