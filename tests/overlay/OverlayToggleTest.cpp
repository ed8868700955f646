// The main screen's overlay button and the close hook, as a user meets them.
#include <gtest/gtest.h>

#include <QPushButton>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <functional>
#include <memory>

#include "Contents/Overlay/OverlayToggleWidget.hpp"
#include "Gui/NoticeLine.hpp"
#include "Shell/Services.hpp"
#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::gui {
namespace {

using namespace std::chrono_literals;
using quorvane::testing::FakePlatform;
using quorvane::testing::FakeProcess;

FakeProcess overlayProcess(std::int32_t pid, std::string name = "Overlay.exe") {
    return FakeProcess{pid,
                       Result<std::string>::success(std::move(name)),
                       Result<std::string>::success(testing::kFakeOverlayPath),
                       {},
                       {}};
}

class OverlayToggleButton : public ::testing::Test {
protected:
    void build(OverlayTimings timings, std::unordered_map<std::string, std::string> texts = kTexts) {
        table = TranslationTable(std::move(texts));
        window = std::make_unique<AppWindow>();
        services = std::make_unique<Services>(*window, fp.ports(), table);
        button = new QPushButton(QString::fromUtf8(table.text("start overlay").c_str()));
        window->setContent(button);
        toggle = new OverlayToggle(*services, button, timings);
        window->setCloseHook([this] { toggle->stopAtExit(); });
        window->show();
    }
    void TearDown() override {
        window.reset();  // deletes the button and its toggle, which stops and joins its feeds
        services.reset();
    }

    inline static const std::unordered_map<std::string, std::string> kTexts{{"start overlay", "Iniciar overlay"},
                                                                            {"close overlay", "Fechar overlay"}};
    // A start that never sees its overlay listed gives up at once.
    static constexpr OverlayTimings kGivingUp{0ms, 5ms, 0ms, 0ms, 0ms};
    // A start whose connection step is still waiting when the test ends (and then
    // stops), so the test may change the fake process table meanwhile.
    static constexpr OverlayTimings kStillWaiting{std::chrono::hours(1)};

    FakePlatform fp;
    TranslationTable table;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<Services> services;
    QPushButton* button = nullptr;
    OverlayToggle* toggle = nullptr;
};

TEST_F(OverlayToggleButton, CaptionAndFlagChangeOnTheTapItself) {
    build(kStillWaiting);
    button->click();
    EXPECT_EQ(button->text(), "Fechar overlay");
    EXPECT_TRUE(toggle->running());
    ASSERT_EQ(fp.launcher.starts.size(), 1u);
    EXPECT_EQ(fp.launcher.starts[0].program, "/opt/quorvane/Overlay.exe");

    fp.processes.processes = {overlayProcess(42, "OVERLAY.EXE")};
    button->click();
    EXPECT_EQ(button->text(), "Iniciar overlay");
    EXPECT_FALSE(toggle->running());
    EXPECT_EQ(fp.killer.terminatedPids, std::vector<std::int32_t>{42});
}

// Lists nothing at the tap's own look and the overlay at every look after it: a start
// whose overlay then appears.
class AppearsAfterTheTap final : public ProcessReader {
public:
    Result<std::vector<ProcessHandle>> ListProcesses() const override {
        if (looks_++ == 0) return Result<std::vector<ProcessHandle>>::success({});
        return Result<std::vector<ProcessHandle>>::success({ProcessHandle{7}});
    }
    Result<std::string> QueryName(ProcessHandle) const override { return Result<std::string>::success("Overlay.exe"); }
    Result<std::string> QueryExePath(ProcessHandle) const override {
        return Result<std::string>::success(testing::kFakeOverlayPath);
    }
    Result<std::uint64_t> QueryStartTime(ProcessHandle) const override { return Result<std::uint64_t>::success(1); }
    Result<double> QueryCPUUsage(ProcessHandle) const override { return Result<double>::success(0); }
    Result<std::string> QueryUser(ProcessHandle) const override { return Result<std::string>::success(""); }

private:
    mutable std::atomic<int> looks_{0};
};

struct NoticeCase {
    const char* what;
    std::function<void(FakePlatform&)> arrange;
    bool appears;
    QString notice;
};

TEST_F(OverlayToggleButton, EachFailureOfAStartShowsItsNotice) {
    const NoticeCase cases[] = {
        {"program missing",
         [](FakePlatform& f) {
             f.launcher.failingPrograms["src/Contents/Overlay/Overlay.exe"] = "No such file";
             f.launcher.failingPrograms["/opt/quorvane/Overlay.exe"] = "No such file";
         },
         false, "Sem programa: No such file"},
        {"never listed", [](FakePlatform&) {}, false, "Nao apareceu"},
        {"another user's program",
         [](FakePlatform& f) {
             f.files.untrusted["/opt/quorvane/Overlay.exe"] = std::string("/opt/quorvane/Overlay.exe: ") +
                                                              kUntrustedFileText;
         },
         false, QString("Sem programa: /opt/quorvane/Overlay.exe: ") + kUntrustedFileText},
        {"pipe does not open", [](FakePlatform& f) { f.pipe.openError = "connection refused"; }, true,
         "Sem pipe: connection refused"},
        {"feed cut off", [](FakePlatform& f) { f.pipe.broken = true; }, true, "Pipe perdido: broken pipe"},
    };
    auto texts = kTexts;
    texts.insert({{"notice overlay start", "Sem programa"},
                  {"notice overlay not listed", "Nao apareceu"},
                  {"notice pipe open", "Sem pipe"},
                  {"notice pipe write", "Pipe perdido"}});
    for (const auto& c : cases) {
        FakePlatform run;
        c.arrange(run);
        AppearsAfterTheTap appearing;
        const ProcessReader& processes = c.appears ? static_cast<const ProcessReader&>(appearing) : run.processes;
        const Platform ports{run.battery,    processes, run.launcher, run.killer, run.pipe,
                             run.pipeServer, run.files, run.console,  run.clock,  run.processExit};
        table = TranslationTable(texts);
        AppWindow shown;
        Services runServices(shown, ports, table);
        shown.notices().setTranslations(&table);
        auto* tapped = new QPushButton;
        shown.setContent(tapped);
        new OverlayToggle(runServices, tapped, kGivingUp);
        shown.show();
        tapped->click();
        EXPECT_TRUE(quorvane::testing::waitUntil([&] { return shown.notices().isVisible(); })) << c.what;
        EXPECT_EQ(shown.notices().text(), c.notice) << c.what;
    }
}

TEST_F(OverlayToggleButton, AFailedStartStillShowsCloseOverlay) {
    fp.launcher.failingPrograms["/opt/quorvane/Overlay.exe"] = "fork/exec: No such file or directory";
    build(kGivingUp);
    button->click();
    EXPECT_EQ(button->text(), "Fechar overlay");
    EXPECT_TRUE(toggle->running());
    EXPECT_EQ(fp.console.outText(), "Erro ao iniciar o processo: fork/exec: No such file or directory\n");
}

TEST_F(OverlayToggleButton, AMissingCaptionKeyGivesAnEmptyCaption) {
    build(kGivingUp, {{"start overlay", "Iniciar overlay"}});
    button->click();
    EXPECT_EQ(button->text(), "");
}

// The start path waits 2 s for the overlay and then polls; none of that may hold up
// the window.
TEST_F(OverlayToggleButton, TheWindowKeepsAnsweringDuringTheWaitForTheOverlay) {
    build(OverlayTimings{});
    const auto before = std::chrono::steady_clock::now();
    button->click();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    EXPECT_EQ(button->text(), "Fechar overlay");
    // A second tap during the wait is handled at once, too.
    button->click();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms);
    EXPECT_EQ(button->text(), "Iniciar overlay");
    EXPECT_EQ(fp.launcher.starts.size(), 2u);
    EXPECT_TRUE(fp.pipe.opened.empty());
}

// A pipe whose open does not return until the test lets it: a feed stuck at its server.
class StuckPipeClient final : public PipeClient {
public:
    Result<std::unique_ptr<PipeConnection>> open(const std::string&, std::int32_t) override {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        return Result<std::unique_ptr<PipeConnection>>::failure("let go");
    }
    bool entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    bool released() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

// No tap waits for the feed: while a connection step is stuck at the pipe, the next tap
// stops the overlay and the one after starts another, each returning at once (the pipe
// is let go by a watchdog only should a tap wait for it, and that fails the test).
TEST_F(OverlayToggleButton, NoTapWaitsForAFeedStuckAtThePipe) {
    StuckPipeClient stuck;
    const Platform ports{fp.battery,    fp.processes, fp.launcher, fp.killer, stuck,
                         fp.pipeServer, fp.files,     fp.console,  fp.clock,  fp.processExit};
    AppWindow shown;
    Services stuckServices(shown, ports, table);
    auto* tapped = new QPushButton;
    shown.setContent(tapped);
    new OverlayToggle(stuckServices, tapped, OverlayTimings{0ms, 5ms, 30s, 0ms, 0ms});
    shown.show();
    std::thread watchdog([&stuck] {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!stuck.released() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        stuck.release();
    });

    // The overlay to be started, listed from the start so the table does not change
    // under the connection step; its file cannot be compared, so only the start makes it ours.
    FakeProcess started = overlayProcess(42);
    started.exePath = Result<std::string>::failure("readlink /proc/42/exe: Permission denied");
    started.startTime = 7;
    fp.processes.processes = {started};
    fp.launcher.startedIdentity = {42, 7};
    tapped->click();
    ASSERT_TRUE(quorvane::testing::waitUntil([&] { return stuck.entered(); }, 30000))
        << "the feed never opened the pipe";
    tapped->click();
    EXPECT_EQ(fp.killer.terminatedPids, std::vector<std::int32_t>{42});
    fp.processes.processes.clear();
    tapped->click();
    EXPECT_FALSE(stuck.released()) << "a tap waited until the stuck pipe was let go";
    EXPECT_EQ(fp.launcher.starts.size(), 2u);
    stuck.release();
    watchdog.join();
}

TEST_F(OverlayToggleButton, ClosingTheWindowEndsOverlaysOnlyWhenTheFlagIsSet) {
    build(kStillWaiting);
    FakeProcess unrelated = overlayProcess(43);
    unrelated.exePath = Result<std::string>::success("/home/ana/games/Overlay.exe");
    fp.processes.processes = {overlayProcess(42), unrelated};
    window->close();
    EXPECT_TRUE(fp.killer.terminatedPids.empty());

    window->show();
    fp.processes.processes.clear();
    button->click();
    fp.processes.processes = {overlayProcess(42), unrelated};
    window->close();
    // Only the overlay this program starts; another program of its name runs on.
    EXPECT_EQ(fp.killer.terminatedPids, std::vector<std::int32_t>{42});
    EXPECT_TRUE(fp.killer.killedNames.empty());
}

}  // namespace
}  // namespace quorvane::gui
