// The optimize button's dialogs, answered the way a user would, on fake ports.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryUse/BatteryUse.hpp"
#include "BatteryUse/IdleBaseline.hpp"
#include "Gui/NoticeLine.hpp"
#include "Optmizer/OptimizeDialogs.hpp"
#include "Optmizer/Optimizer.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"
#include "Shell/Services.hpp"
#include "support/FakePlatform.hpp"
#include "support/ScriptedBatteryReader.hpp"
#include "support/GuiTesting.hpp"
#include "support/ScriptedSampler.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

// What a dialog showed when it came up.
struct SeenDialog {
    // Captions as the user reads them, with text and informative taken from a message box or from
    // the named labels of another dialog.
    QString title, text, informative;
    QStringList buttons;
    // How many programs the fake killer had been asked to close when the dialog came up, which
    // shows whether the dialog came before or after the closing.
    std::size_t asksSoFar = 0;
    // Filled from a dialog that is not a QMessageBox; for a message box it stays empty.
    QString stillOpen;
    std::string log;  // the closed-programs log as it was then
};

// Qt marks a button's shortcut letter with '&', so a caption such as "&OK" must lose it before it
// can equal "OK".
QString plain(QString caption) { return caption.remove('&'); }

// Drives the modal dialogs from timers. showOptimizeDialog returns after its dialogs are done, so
// a test queues its clicks with answer() first; the timers then fire inside the dialogs' own event
// loop, record what is shown in seen and click. The assertions read seen and the fakes once the
// call has returned.
class OptimizeDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        fp.files.files[kSystemProcessListPath] = "System\n";
        fp.files.files[kWhitelistPath] = "{}";
        // An entry from an earlier run, so a test can tell a log left alone from one written anew,
        // even when the new one is empty.
        fp.files.files[kClosedProcessLogPath] = "old: /opt/old";
        fp.processes.processes = {{1, Result<std::string>::success("game"), Result<std::string>::success("/opt/game"),
                                   Result<double>::success(5.0), Result<std::string>::success("host\\me")}};
        window = std::make_unique<gui::AppWindow>();
        services = std::make_unique<gui::Services>(*window, fp.ports(), table);
        saving = std::make_unique<gui::OptimizeSaving>();
        // A child widget counts as visible only when its window is shown, and tests check
        // isVisible() on the notice line.
        window->show();
    }

    // Answers the dialogs as they come up by clicking the button with each caption.
    void answer(QStringList captions) {
        // One caption for each expected dialog, in the order they come up; a dialog that stays
        // open after a click uses up another.
        pending = std::move(captions);
        // The window is the timer's context object, so a shot still waiting when the window is
        // destroyed is dropped instead of calling into a dead fixture.
        QTimer::singleShot(10, window.get(), [this] { answerNext(); });
    }

    // Declared ahead of services, which is built from its ports: members are destroyed in reverse
    // order, so the fakes outlive what uses them.
    FakePlatform fp;
    // Tests assign new captions to this same object after SetUp and expect the dialogs to show
    // them, although services was built earlier.
    TranslationTable table{{{"dialog confirm", "Confirm"},
                            {"dialog process", "Close the background programs?"},
                            {"dialog proceed", "Proceed"},
                            {"dialog stop", "Stop"},
                            {"dialog complete", "Complete"},
                            {"dialog info process", "The programs were closed."},
                            {"dialog closed none", "Nothing was closed."}}};
    std::unique_ptr<gui::AppWindow> window;
    std::unique_ptr<gui::Services> services;
    std::unique_ptr<gui::OptimizeSaving> saving;
    // Grows by one entry per answered dialog; a test that runs the optimizer twice clears it in
    // between, so its indexes start at 0 again.
    std::vector<SeenDialog> seen;

private:
    // The label of that name in `dialog`, empty when it has none or hides it.
    static QString label(QWidget* dialog, const char* name) {
        auto* found = dialog->findChild<QLabel*>(name);
        return found != nullptr && found->isVisibleTo(dialog) ? found->text() : QString();
    }
    // One step of a self-renewing chain: look for a dialog, record it, click, then arm the next
    // look. The chain ends when no captions are left or the polls run out.
    void answerNext() {
        if (pending.isEmpty()) return;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The progress of the closing is not answered: it goes by itself.
        if (dialog == nullptr || !dialog->isVisible() || dialog->objectName() == "closingProgress") {
            // With 10 ms between looks this gives up after about ten seconds without a dialog to
            // answer, so a missing dialog cannot keep the chain going forever.
            if (++polls < 1000) QTimer::singleShot(10, window.get(), [this] { answerNext(); });
            return;
        }
        // Looked up with find because the log may not exist at this moment; it is then recorded as
        // empty.
        auto logNow = fp.files.files.find(kClosedProcessLogPath);
        SeenDialog seenNow{dialog->windowTitle(),
                           {},
                           {},
                           {},
                           fp.killer.asked.size(),
                           {},
                           logNow == fp.files.files.end() ? "" : logNow->second};
        // A message box has its own text accessors; other dialogs are read through the object
        // names of their labels, so renaming those labels would leave these fields empty.
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            seenNow.text = box->text();
            seenNow.informative = box->informativeText();
        } else {
            seenNow.text = label(dialog, "feedbackMessage");
            seenNow.informative = label(dialog, "feedbackClosed");
            seenNow.stillOpen = label(dialog, "feedbackStillOpen");
        }
        QAbstractButton* target = nullptr;
        for (auto* button : dialog->findChildren<QAbstractButton*>()) {
            // Hidden buttons are neither recorded nor clicked, which lets a test prove that a
            // button is not offered by comparing the whole list.
            if (!button->isVisibleTo(dialog)) continue;
            seenNow.buttons << plain(button->text());
            if (plain(button->text()) == pending.front()) target = button;
        }
        // Recorded and taken off the queue before the click, because the click can change this
        // very dialog, as Force close does, and the next look must already find the following
        // caption.
        seen.push_back(seenNow);
        pending.pop_front();
        polls = 0;
        if (target != nullptr) {
            target->click();
        } else {
            dialog->reject();  // an unexpected dialog must not hang the test
        }
        // Armed after the last answer too; that look finds the queue empty and stops.
        QTimer::singleShot(10, window.get(), [this] { answerNext(); });
    }
    QStringList pending;
    // Looks in a row that found nothing to answer; set back to 0 by each answered dialog, so the
    // limit applies to one wait and not to the whole test.
    int polls = 0;
};

TEST_F(OptimizeDialogs, ConfirmRunsTheOptimizerThenShowsTheFeedback) {
    answer({"Proceed", "OK"});
    gui::showOptimizeDialog(*services, *saving);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "Confirm");
    EXPECT_EQ(seen[0].text, "Close the background programs?");
    EXPECT_TRUE(seen[0].buttons.contains("Proceed") && seen[0].buttons.contains("Stop"))
        << seen[0].buttons.join(",").toStdString();
    EXPECT_EQ(seen[0].asksSoFar, 0u) << "something was closed before the user confirmed";
    EXPECT_EQ(seen[1].title, "Complete");
    EXPECT_EQ(seen[1].text, "The programs were closed.");
    EXPECT_EQ(seen[1].informative, "game");
    EXPECT_EQ(seen[1].buttons, QStringList{"OK"}) << "nothing runs still, so nothing to force";
    EXPECT_EQ(seen[1].asksSoFar, 1u) << "the feedback came before the run ended";
    // The entry from SetUp is gone: a run replaces the log instead of adding to it.
    EXPECT_EQ(fp.files.files.at(kClosedProcessLogPath), "game: /opt/game");
}

TEST_F(OptimizeDialogs, TheFeedbackNamesEachClosedProgramOrSaysNothingWasClosed) {
    const auto process = [](std::int32_t pid, const char* name, double cpu) {
        return testing::FakeProcess{pid, Result<std::string>::success(name),
                                    Result<std::string>::success(std::string("/opt/") + name),
                                    Result<double>::success(cpu), Result<std::string>::success("host\\me")};
    };
    // The expected names follow CPU use and not pid: game at 5.0 stands before chat at 2.0, though
    // chat has the lower pid.
    fp.processes.processes = {process(1, "chat", 2.0), process(2, "game", 5.0), process(3, "music", 1.0)};
    fp.killer.endedPids.insert(3);  // music ended by itself before it was asked
    answer({"Proceed", "OK"});
    gui::showOptimizeDialog(*services, *saving);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, "The programs were closed.");
    EXPECT_EQ(seen[1].informative, "game\nchat");

    // Every running program is now whitelisted, so the second run has nothing to close.
    fp.files.files[kWhitelistPath] = R"({"chat":"true","game":"true","music":"true"})";
    seen.clear();
    answer({"Proceed", "OK"});
    gui::showOptimizeDialog(*services, *saving);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].informative, "Nothing was closed.");
    EXPECT_EQ(seen[1].text.toStdString(), "") << "a run that closed nothing does not say programs were closed";
}

// What Optimize saved comes about two minutes after the run; meanwhile the notice line
// says it is being measured. Without a history nothing is measured, nor said.
TEST_F(OptimizeDialogs, TheNoticeLineSaysTheSavingIsBeingMeasured) {
    table = TranslationTable{{{"dialog proceed", "Proceed"}, {"notice optimize measuring", "Measuring"}}};
    // The notice line is given its translations separately from services.
    window->notices().setTranslations(&table);
    answer({"Proceed", "OK"});
    gui::showOptimizeDialog(*services, *saving);
    EXPECT_NE(window->notices().text(), "Measuring") << "no history, no measurement";

    BatteryHistory history(fp.files, fp.console, "");
    services->history = &history;
    seen.clear();
    answer({"Proceed", "OK"});
    gui::showOptimizeDialog(*services, *saving);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(window->notices().text(), "Measuring");
    EXPECT_TRUE(window->notices().isVisible());
    // history is local to this test while services lives until the fixture is destroyed, so the
    // pointer must be cleared before history goes.
    services->history = nullptr;
}

TEST_F(OptimizeDialogs, DismissLeavesEverythingUntouched) {
    answer({"Stop"});
    gui::showOptimizeDialog(*services, *saving);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(fp.killer.asked.empty());
    // The old entry survives, unlike after a confirmed run, which rewrites the log even when no
    // program ended.
    EXPECT_EQ(fp.files.files.at(kClosedProcessLogPath), "old: /opt/old");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OptimizeDialogs, BrokenWhitelistClosesNothingAndSaysSoInsteadOfTheFeedback) {
    // The closing brace is missing, so this is not valid JSON.
    fp.files.files[kWhitelistPath] = "{\"game\":\"true\"";
    TranslationTable withNotice{{{"dialog proceed", "Proceed"}, {"notice whitelist broken", "Broken White List"}}};
    window->notices().setTranslations(&withNotice);
    // OK is queued although no second dialog is expected: if a feedback did come, it would be
    // answered and counted instead of blocking the test.
    answer({"Proceed", "OK"});
    gui::showOptimizeDialog(*services, *saving);
    EXPECT_EQ(seen.size(), 1u) << "a feedback came although nothing ran";
    // Keeps events running until the notice shows, since it need not be visible the moment the
    // call returns.
    EXPECT_TRUE(quorvane::testing::waitUntil([&] { return window->notices().isVisible(); }));
    EXPECT_EQ(window->notices().text(), "Broken White List");
    EXPECT_TRUE(fp.killer.asked.empty());
    EXPECT_EQ(fp.console.outText(), std::string(kBrokenWhitelistMessage) + "\n");
    EXPECT_EQ(fp.files.files.at(kClosedProcessLogPath), "old: /opt/old");
}

TEST_F(OptimizeDialogs, ProgramsStillOpenAreNamedAndForcedOnlyByTheButton) {
    const auto process = [](std::int32_t pid, const char* name, double cpu) {
        return testing::FakeProcess{pid, Result<std::string>::success(name),
                                    Result<std::string>::success(std::string("/opt/") + name),
                                    Result<double>::success(cpu), Result<std::string>::success("host\\me")};
    };
    fp.processes.processes = {process(1, "editor", 2.0), process(2, "game", 5.0)};
    // The key is the pid, so this is editor; game closes when asked.
    fp.killer.closing[1].ignoresAsk = true;  // it asks the user to save, say
    table = TranslationTable{{{"dialog proceed", "Proceed"},
                              {"dialog info process", "Closed."},
                              {"dialog still open", "Still open:"},
                              {"dialog force close", "Force close"},
                              {"dialog closing", "Closing %1 programs"}}};
    // Three answers for two dialogs: after Force close the feedback stays open with new content
    // and is recorded again as seen[2].
    answer({"Proceed", "Force close", "OK"});
    gui::showOptimizeDialog(*services, *saving);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].informative, "game");
    EXPECT_EQ(seen[1].stillOpen, "editor");
    EXPECT_TRUE(seen[1].buttons.contains("Force close")) << seen[1].buttons.join(",").toStdString();
    EXPECT_EQ(seen[1].log, "game: /opt/game") << "only what ended is logged";
    // The same dialog, updated after the force.
    EXPECT_EQ(seen[2].informative, "game\neditor");
    EXPECT_EQ(seen[2].stillOpen, "");
    EXPECT_EQ(seen[2].buttons, QStringList{"OK"});
    EXPECT_EQ(fp.killer.forcedNames(), (std::vector<std::string>{"editor"}));
    EXPECT_EQ(fp.files.files.at(kClosedProcessLogPath), "game: /opt/game\neditor: /opt/editor")
        << "the forced program joins the log in the survey's order";
}

TEST_F(OptimizeDialogs, OkLeavesWhatStillRunsAlone) {
    // Pid 1 is the game from SetUp, the one program running here.
    fp.killer.closing[1].ignoresAsk = true;
    table = TranslationTable{{{"dialog proceed", "Proceed"}, {"dialog closed none", "Nothing was closed."}}};
    answer({"Proceed", "OK"});
    gui::showOptimizeDialog(*services, *saving);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].informative, "Nothing was closed.");
    EXPECT_EQ(seen[1].stillOpen, "game");
    EXPECT_TRUE(fp.killer.forced.empty());
    // Empty and not the old entry: the run took place and rewrote the log, but nothing had ended.
    EXPECT_EQ(fp.files.files.at(kClosedProcessLogPath), "");
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

using testing::dischargingAt;

// The game was busy for 24 of the 30 busy seconds since the background sample; the
// battery gave 15 W over an idle floor of 5.
ActivitySample gameBusy(std::uint64_t call) {
    constexpr std::uint64_t kSecond = 1'000'000'000ULL;
    ActivitySample sample;
    // The counters are running totals. Between two consecutive calls busy time grows by 30 s, idle
    // time by 90 s and the game's by 24 s, so its share is 24 / 30 = 0.8.
    sample.machineBusyNanoseconds = call * 30 * kSecond;
    sample.machineIdleNanoseconds = call * 90 * kSecond;
    sample.processes = {{1, 7, "game", call * 24 * kSecond, std::nullopt, std::nullopt, true}};
    return sample;
}

TEST_F(OptimizeDialogs, TheConfirmationListsWhatItClosesWithTheEstimatedSaving) {
    testing::ScriptedSampler sampler(gameBusy);
    PowerWindow power;
    // The idle floor in watts, to be taken off the measured 15 W.
    fp.files.files[kIdlePowerPath] = "5.00\n";
    fp.battery.set(dischargingAt(15));
    const std::int64_t now = fp.clock.secondsSinceEpoch();
    // One reading per second, 41 in all, reaching back past the sample taken at now - 30, so the
    // whole span since then has a known power.
    for (std::int64_t second = now - 40; second <= now; ++second) power.observe(dischargingAt(15), second);
    BatteryUse use(sampler, power, fp.ports());
    use.sample(now - 30);  // the background's last sample
    services->batteryUse = &use;
    // The watts pattern takes the low and high ends as %1 and %2; the finished range then fills %1
    // of the estimate line.
    table = TranslationTable({{"dialog confirm", "Confirm"},
                              {"dialog process", "Close the background programs?"},
                              {"dialog proceed", "Proceed"},
                              {"dialog stop", "Stop"},
                              {"battery use watts", "%1-%2 W"},
                              {"battery use gpu mark", "(GPU)"},
                              {"dialog process estimate", "Should save about %1."}});
    answer({"Stop"});
    gui::showOptimizeDialog(*services, *saving);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Close the background programs?");
    // 0.8 of the 10 W above idle.
    EXPECT_EQ(seen[0].informative, "game   6-10 W   (GPU)\nShould save about 6-10 W.");
    EXPECT_TRUE(fp.killer.asked.empty());
}

}  // namespace
}  // namespace quorvane
