/*
 * Builds the main screen's battery panel over a fake platform and checks where it draws, what it
 * shows and whom it tells. The panel reads the battery once when it is built; if that read finds
 * one, a background loop goes on reading about once a second, updates the labels, and passes
 * readings and failures to the history, the watch and the notice sinks it was given. Tests change
 * what the fake battery returns and wait for the labels or notices to follow. Deleting the panel
 * ends its loop, so it has to happen before anything the loop uses goes out of scope.
 */
#include <memory>
#include <mutex>
#include <vector>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryGuiFixture.hpp"
#include "Contents/BatteryMainContent/BatteryContent.hpp"
#include "Gui/DrawSwitch.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::testing {
namespace {

// Some texts differ from their keys on purpose, such as "On Battery" for "discharging", so a label
// that showed the bare key would fail. It lives as long as the program, so no panel can outlast
// it.
const TranslationTable kEnglish({
    {"battery info", "Battery Info"},
    {"percentage", "Charge"},
    {"time left", "Time Left"},
    {"life spam", "Battery Health"},
    {"state", "State"},
    {"charging", "Plugged In"},
    {"discharging", "On Battery"},
    {"desktop", "No Battery"},
    {"time to full", "Time to Full"},
});

// No test requests a stop on `stop`; here a loop ends because its panel is deleted. `panel` is
// declared last and so would be destroyed first, even without TearDown.
class BatteryPanel : public ::testing::Test {
protected:
    // Replaces the panel of an earlier call. The new one is built before reset() deletes the old
    // one, so for a moment both exist, and what the old loop reads has to last until this returns.
    QWidget* build(const TranslationTable& table = kEnglish, BatteryHistory* recorded = nullptr) {
        // The panel's loop may call the sink while the test looks at the list, hence the lock.
        NoticeSink sink = [this](Notice notice) {
            std::lock_guard lock(noticesMutex);
            notices.push_back(std::move(notice));
        };
        panel.reset(gui::BatteryContent(fp.ports(), stop.get_token(), table, recorded, sink));
        panel->resize(1092, 692);
        panel->show();
        return panel.get();
    }
    void TearDown() override { panel.reset(); }

    // Takes the lock itself, so it must not be called by a test that already holds `noticesMutex`;
    // such a test reads `notices.size()` directly.
    std::size_t noticeCount() {
        std::lock_guard lock(noticesMutex);
        return notices.size();
    }

    FakePlatform fp;
    std::stop_source stop;
    std::mutex noticesMutex;
    std::vector<Notice> notices;
    // Outlive the panel, whose loop may write to them until it is deleted.
    testing::MemoryFileSystem historyFiles;
    testing::CapturingConsole historyConsole;
    BatteryHistory history{historyFiles, historyConsole, ""};
    std::unique_ptr<QWidget> panel;
};

// The expected look of one label. The position is relative to the panel, and the text size is in
// pixels.
struct Placed {
    const char* name;
    QPoint position;
    int textSize;
    bool bold;
    QColor colour;
};

// Qt draws sibling widgets in the order of the children list, so the background has to be first
// there or it would cover the labels.
TEST_F(BatteryPanel, PlacesItsTenObjectsInDrawingOrder) {
    build();
    const QColor white(255, 255, 255), green(0, 200, 110);
    const Placed texts[] = {
        {"batteryInformations", {700, 110}, 25, true, green},
        {"percentage", {600, 170}, 20, false, white},
        {"timeLeft", {850, 170}, 20, false, white},
        {"lifeSpam", {600, 270}, 20, false, white},
        {"state", {850, 270}, 20, false, white},
        {"batteryPercentage", {600, 200}, 15, false, white},
        {"batteryLeft", {850, 200}, 15, false, white},
        {"batteryLifeSpam", {600, 300}, 15, false, white},
        {"batteryState", {850, 300}, 15, false, white},
    };
    QStringList order;
    for (QObject* o : panel->children())
        if (o->isWidgetType()) order << o->objectName();
    EXPECT_EQ(order, QStringList({"batteryBackground", "batteryInformations", "percentage", "timeLeft", "lifeSpam",
                                  "state", "batteryPercentage", "batteryLeft", "batteryLifeSpam", "batteryState"}));
    for (const auto& t : texts) {
        auto* label = child<QLabel>(panel.get(), t.name);
        ASSERT_NE(label, nullptr) << t.name;
        EXPECT_EQ(label->pos(), t.position) << t.name;
        EXPECT_EQ(label->font().pixelSize(), t.textSize) << t.name;
        EXPECT_EQ(label->font().bold(), t.bold) << t.name;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), t.colour) << t.name;
    }
    // The frame runs from x 530 to 1050 and from y 100 to 370. The positions above lie inside it.
    EXPECT_EQ(child(panel.get(), "batteryBackground")->geometry(), QRect(530, 100, 520, 270));
}

TEST_F(BatteryPanel, FrameShowsItsFillAndGreenStroke) {
    // The first sample point is at half the frame's height, one unit in from its left side, so it
    // hits the edge away from the corners. The second is 30 units in from the left and the top,
    // clear of both the edge and the heading.
    build();
    QApplication::processEvents();
    const QImage image = grab(panel.get());
    // Black at alpha 150 over the grab's own background, and the 2-unit green edge.
    EXPECT_EQ(colourAt(image, {531, 235}), QColor(0, 200, 110)) << "stroke";
    const QColor inside = colourAt(image, {560, 130});
    // A limit and not an exact colour, because black at alpha 150 lets 105 / 255 of what lies
    // behind it through.
    EXPECT_LT(inside.lightness(), 40) << "fill";
}

TEST_F(BatteryPanel, ShowsTheFourValuesAtOnce) {
    fp.battery.set(batteries({batteryPack(BatteryState::Discharging)}));
    QWidget* p = build();
    // The wait is shorter than the loop's period, so the values must come with the first update.
    // The pack holds 30000 of 40000 mWh, which is 75 %; unlike the details page, the panel puts a
    // space before the percent sign.
    ASSERT_TRUE(waitForText(p, "batteryPercentage", "75.00 %", 900)) << labelText(p, "batteryPercentage");
    EXPECT_EQ(labelText(p, "batteryLeft"), "5 h 0 min");
    EXPECT_EQ(labelText(p, "batteryLifeSpam"), "80.00 %");
    EXPECT_EQ(labelText(p, "batteryState"), "On Battery");
    // Captions never change.
    EXPECT_EQ(labelText(p, "percentage"), "Charge");
    EXPECT_EQ(labelText(p, "state"), "State");
}

TEST_F(BatteryPanel, FollowsLaterReadingsAndKeepsValuesOnAFailedRead) {
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}));
    QWidget* p = build();
    // While charging, the time is what is missing divided by the rate: (40000 - 30000) / 6000 h is
    // 1 h 40 min.
    ASSERT_TRUE(waitForText(p, "batteryLeft", "1 h 40 min"));
    EXPECT_EQ(labelText(p, "batteryState"), "Plugged In");

    // The same battery again, now with an error beside it: a read that reports an error is not
    // shown, even though it carries a battery.
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}, "[{ChargeRate:Unknown value received}]"));
    const std::string failure = "Erro ao obter informações da bateria: [{ChargeRate:Unknown value received}]\n";
    ASSERT_TRUE(waitUntil([&] { return fp.console.outText().find(failure) != std::string::npos; }, 2500));
    // Delivers any label update still queued by the loop, so that an unchanged text means it was
    // kept and not just late.
    QApplication::processEvents();
    EXPECT_EQ(labelText(p, "batteryLeft"), "1 h 40 min");

    // Two batteries share each label, their texts joined with nothing in between: 20000 / 40000
    // gives "50.00 %" and the full one's 30000 / 40000 gives "75.00 %". A full battery takes the
    // text for charging.
    fp.battery.set(batteries({batteryPack(BatteryState::Discharging, 20000), batteryPack(BatteryState::Full)}));
    ASSERT_TRUE(waitForText(p, "batteryPercentage", "50.00 %75.00 %", 2500));
    EXPECT_EQ(labelText(p, "batteryState"), "On BatteryPlugged In");

    // Batteries that vanish while the panel is open leave the labels empty. The desktop texts
    // appear only when the read at build finds none.
    fp.battery.set(batteries({}));
    ASSERT_TRUE(waitForText(p, "batteryPercentage", "", 2500));
    EXPECT_EQ(labelText(p, "batteryLeft"), "");
    EXPECT_EQ(labelText(p, "batteryLifeSpam"), "");
    EXPECT_EQ(labelText(p, "batteryState"), "");
}

TEST_F(BatteryPanel, TheTimeCaptionFollowsWhatTheTimeMeasures) {
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}));
    QWidget* p = build();
    ASSERT_TRUE(waitForText(p, "timeLeft", "Time to Full")) << labelText(p, "timeLeft");
    EXPECT_EQ(labelText(p, "batteryLeft"), "1 h 40 min");
    // The state says Empty, but the flag says the battery is still draining. Caption, time and
    // state text all have to follow the flag: 30000 / 6000 is the 5 h of a discharge.
    BatteryReading critical = batteryPack(BatteryState::Empty);
    critical.Discharging = true;
    fp.battery.set(batteries({critical}));
    ASSERT_TRUE(waitForText(p, "timeLeft", "Time Left", 2500)) << labelText(p, "timeLeft");
    EXPECT_EQ(labelText(p, "batteryLeft"), "5 h 0 min");
    EXPECT_EQ(labelText(p, "batteryState"), "On Battery");
}

TEST_F(BatteryPanel, AFailedReadAlsoGoesToTheNoticeLine) {
    // The read at build has to succeed, or the panel would take the machine for a desktop and
    // start no loop. The failure is set only afterwards.
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}));
    build();
    EXPECT_EQ(noticeCount(), 0u);
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}, "[{State:EIO}]"));
    ASSERT_TRUE(waitUntil([&] { return noticeCount() > 0; }, 2500));
    std::lock_guard lock(noticesMutex);
    ASSERT_EQ(notices.front().parts.size(), 1u);
    // The notice carries a translation key, with the reader's own error text kept apart as the
    // detail, so only the key depends on the language.
    EXPECT_EQ(notices.front().parts[0].key, "notice battery read");
    EXPECT_EQ(notices.front().parts[0].detail, "[{State:EIO}]");
}

TEST_F(BatteryPanel, AHistoryFileThatCannotBeWrittenGoesToTheNoticeLineOnce) {
    // The fake file system refuses to write a path listed here and gives the text as its reason.
    // The notice has to pass that reason on unchanged.
    historyFiles
        .unwritable["logs/batteryHistory0.tsv"] = "write logs/batteryHistory0.tsv: not following the symbolic link";
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}));
    // The panel records its readings only in a history it is given, so this test passes one where
    // the others leave it out.
    build(kEnglish, &history);
    ASSERT_TRUE(waitUntil([&] { return noticeCount() > 0; }, 2500));
    std::lock_guard lock(noticesMutex);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().parts[0].key, "notice history write");
    EXPECT_EQ(notices.front().parts[0].detail, "write logs/batteryHistory0.tsv: not following the symbolic link");
}

// The fake platform has no battery unless a test sets one. The single call is the read at build,
// and finding nothing is not an error, so the console stays empty.
TEST_F(BatteryPanel, DesktopShowsNotAvailableAndStartsNoLoop) {
    QWidget* p = build();
    EXPECT_EQ(labelText(p, "batteryPercentage"), "N/A");
    EXPECT_EQ(labelText(p, "batteryLeft"), "N/A");
    EXPECT_EQ(labelText(p, "batteryLifeSpam"), "N/A");
    EXPECT_EQ(labelText(p, "batteryState"), "No Battery");
    EXPECT_EQ(p->findChild<QObject*>("batteryPanelLoop"), nullptr);
    EXPECT_EQ(fp.battery.calls(), 1);
    EXPECT_EQ(fp.console.outText(), "");
}

TEST_F(BatteryPanel, AFailedPresenceTestCountsAsDesktop) {
    // A battery is present, but the read at build also carries an error. The error decides: the
    // panel shows the desktop texts, and the message is written once.
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}, "[{Full:EIO}]"));
    QWidget* p = build();
    EXPECT_EQ(labelText(p, "batteryState"), "No Battery");
    EXPECT_EQ(fp.console.outText(), "Erro ao obter informações da bateria: [{Full:EIO}]\n");
}

TEST_F(BatteryPanel, HeadingAtSevenHundredOnlyForExactlyBatteryInfo) {
    // The match is on the whole text and on case: one small letter or one added mark moves the
    // heading to 650, and so does an empty text. No battery is set, so these panels run no loop.
    const std::pair<const char*, int> cases[] = {
        {"Battery Info", 700}, {"Battery info", 650}, {"Battery Info!", 650}, {"", 650}, {"Informações", 650},
    };
    for (const auto& [heading, x] : cases) {
        const TranslationTable table(std::unordered_map<std::string, std::string>{{"battery info", heading}});
        QWidget* p = build(table);
        auto* label = child<QLabel>(p, "batteryInformations");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), QPoint(x, 110)) << heading;
        EXPECT_EQ(label->text(), QString::fromUtf8(heading));
    }
}

// The frame's inside ends at 1048; the right column starts at 850.
TEST_F(BatteryPanel, EveryCaptionEndsInsideTheFrameInEachLanguage) {
    // A caption in the left column must end before the right column starts, at 850, and one in the
    // right column before the inside of the frame ends, at 1048. Starting from x 600 and x 850,
    // that leaves less than 249 and less than 198 units of text.
    constexpr int kFrameInside = 1048, kRightColumn = 850;
    const BatteryState states[] = {BatteryState::Charging, BatteryState::Discharging};
    for (const char* code : {"pt", "en", "es"}) {
        const TranslationTable table = languageTable(code);
        ASSERT_FALSE(table.empty()) << code;
        for (BatteryState state : states) {
            fp.battery.set(batteries({batteryPack(state)}));
            QWidget* p = build(table);
            // The time caption depends on the state, so both of its texts are measured, and the
            // wait makes sure the loop has set the right one first.
            const char* timeKey = state == BatteryState::Charging ? "time to full" : "time left";
            ASSERT_TRUE(waitForText(p, "timeLeft", table.text(timeKey))) << code << " " << timeKey;
            const std::pair<const char*, int> captions[] = {{"batteryInformations", kFrameInside},
                                                            {"percentage", kRightColumn - 1},
                                                            {"timeLeft", kFrameInside},
                                                            {"lifeSpam", kRightColumn - 1},
                                                            {"state", kFrameInside}};
            for (const auto& [name, limit] : captions) {
                auto* label = child<QLabel>(p, name);
                ASSERT_NE(label, nullptr);
                const int right = label->x() + label->fontMetrics().horizontalAdvance(label->text());
                EXPECT_LT(right, limit) << code << " " << name << " \"" << label->text().toStdString() << "\"";
                // The text may fit the frame and still be cut off by a label that is too narrow,
                // so the label's own width is checked as well.
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << code << " " << name;
            }
        }
        // The panel's loop reads `table`, which ends with this round: the panel goes first.
        panel.reset();
    }
}

// Captions have 20-pixel text by default. Only the one that would overrun may get smaller, its
// text stays whole, and its neighbour keeps its size.
TEST_F(BatteryPanel, OnlyACaptionTooLongForItsRoomShrinks) {
    const TranslationTable table(std::unordered_map<std::string, std::string>{
        {"percentage", "Charge"}, {"time left", "A time caption far too long for the right column"}});
    QWidget* p = build(table);
    auto* shortCaption = child<QLabel>(p, "percentage");
    auto* longCaption = child<QLabel>(p, "timeLeft");
    ASSERT_NE(shortCaption, nullptr);
    ASSERT_NE(longCaption, nullptr);
    EXPECT_EQ(shortCaption->font().pixelSize(), 20);
    EXPECT_LT(longCaption->font().pixelSize(), 20);
    EXPECT_EQ(longCaption->text(), QString::fromUtf8(table.text("time left").c_str()));
}

// The panel's loop feeds the watch: a low battery is told on the notice line and on the
// desktop, once.
TEST_F(BatteryPanel, ALowBatteryAlertGoesToTheNoticeLineAndTheDesktop) {
    fp.battery.set(batteries({batteryPack(BatteryState::Discharging, 3000)}));  // 7.5 %
    // 3000 of 40000 mWh is 7.5 %, already under both the 20 and the 10 mark but above 5. Passing
    // two marks at once still has to give a single alert.
    BatteryWatch watch(nullptr, {20, 10, 5});
    std::mutex desktopMutex;
    std::vector<Notice> desktop;
    NoticeSink sink = [this](Notice notice) {
        std::lock_guard lock(noticesMutex);
        notices.push_back(std::move(notice));
    };
    // Built without the helper, which has no place for a watch or a desktop sink. `watch`,
    // `desktop` and its mutex are locals that the loop uses.
    panel.reset(gui::BatteryContent(fp.ports(), stop.get_token(), kEnglish, nullptr, sink, &watch, [&](Notice notice) {
        std::lock_guard lock(desktopMutex);
        desktop.push_back(std::move(notice));
    }));
    const auto desktopCount = [&] {
        std::lock_guard lock(desktopMutex);
        return desktop.size();
    };
    // Waits for a third read as well as for the alert, so that an alert repeated on each reading
    // would have had the chance to show up.
    ASSERT_TRUE(waitUntil([&] { return desktopCount() == 1 && fp.battery.calls() >= 3; }, 4000));
    // Ends the loop before the counts are compared, so that nothing can be added to either list
    // any more, and before the locals it uses go.
    panel.reset();
    ASSERT_EQ(desktopCount(), 1u);
    EXPECT_EQ(desktop[0].parts.at(0).key, "notice battery low");
    // The charge is cut down to a whole number, not rounded: 7.5 becomes 7.
    EXPECT_EQ(desktop[0].parts.at(0).detail, "7%");
    std::lock_guard lock(noticesMutex);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parts.at(0).key, "notice battery low");
}

TEST_F(BatteryPanel, DeletingThePanelEndsItsLoop) {
    fp.battery.set(batteries({batteryPack(BatteryState::Charging)}));
    build();
    ASSERT_TRUE(waitUntil([&] { return fp.battery.calls() >= 2; }));
    panel.reset();
    // Taken right after the deletion with no pause between, so the loop must have ended by the
    // time reset() returns; a read finishing later would change the count.
    const int calls = fp.battery.calls();
    QElapsedTimer timer;
    timer.start();
    // Longer than the loop's period, so a loop still alive would have read again.
    waitUntil([] { return false; }, 1300);
    EXPECT_EQ(fp.battery.calls(), calls);
}

}  // namespace
}  // namespace quorvane::testing

namespace quorvane::testing {
namespace {

// Hidden, the panel keeps reading for what listens to it (the tray) but leaves its
// labels as they are; shown again, they catch up at once.
TEST_F(BatteryPanel, HiddenItKeepsReadingForItsListenerAndCatchesUpWhenShown) {
    fp.battery.set(batteries({batteryPack(BatteryState::Discharging)}));
    std::vector<gui::PanelReading> heard;
    // Only the listener is passed here; the history, the watch and both notice sinks are left
    // empty.
    panel.reset(gui::BatteryContent(fp.ports(), stop.get_token(), kEnglish, nullptr, {}, nullptr, {},
                                    [&heard](const gui::PanelReading& reading) { heard.push_back(reading); }));
    panel->show();
    ASSERT_TRUE(waitForText(panel.get(), "batteryPercentage", "75.00 %"))
        << labelText(panel.get(), "batteryPercentage");
    ASSERT_FALSE(heard.empty());
    // The percentage is optional, so it is checked before it is read on the next line.
    ASSERT_TRUE(heard.back().percent);
    EXPECT_NEAR(*heard.back().percent, 75.0, 0.01);
    EXPECT_FALSE(heard.back().charging);

    // Turns drawing off by the switch and leaves the widget itself visible, so the loop is the
    // only thing whose behaviour can differ.
    gui::DrawSwitch::tellAll(*panel, false);
    fp.battery.set(batteries({batteryPack(BatteryState::Charging, 20000)}));
    // The new battery is charging and the old one was not, so this flag shows that a reading taken
    // after the switch has arrived: 20000 / 40000 is the 50 % heard below.
    ASSERT_TRUE(waitUntil([&] { return heard.back().charging; }));
    EXPECT_EQ(heard.back().texts.charge, "50.00 %");
    EXPECT_EQ(labelText(panel.get(), "batteryPercentage"), "75.00 %");

    // No events are processed between this call and the check, so the labels must be brought up to
    // date inside the call and not by the loop's next reading.
    gui::DrawSwitch::tellAll(*panel, true);
    EXPECT_EQ(labelText(panel.get(), "batteryPercentage"), "50.00 %");
    // The listener writes to `heard`, which ends with this scope and so before TearDown would
    // delete the panel.
    panel.reset();
}

}  // namespace
}  // namespace quorvane::testing
