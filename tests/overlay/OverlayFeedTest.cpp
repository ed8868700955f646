// The connection step and the feed: the bytes on a real socket, the poll for the
// overlay, and the end of the feed once the reader has gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <future>
#include <thread>

#include "Contents/Overlay/OverlayPipeConnection/OverlayConnection.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"
#include "Platform/Linux/PipeClient.hpp"
#include "overlay/SocketServer.hpp"
#include "support/TempFolder.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using testing::FakePlatform;
using testing::FakeProcess;
using Clock = std::chrono::steady_clock;

FakeProcess overlayProcess(std::int32_t pid) {
    return FakeProcess{pid,
                       Result<std::string>::success("Overlay.exe"),
                       Result<std::string>::success(testing::kFakeOverlayPath),
                       {},
                       {}};
}

BatteryReading reading(BatteryState state, double current, double full, double design, double rate, double volts) {
    return BatteryReading{state, current, full, design, rate, volts, volts};
}

const BatteryReading kDischarging = reading(BatteryState::Discharging, 30000, 40000, 50000, 8000, 10);
const BatteryReading kFull = reading(BatteryState::Full, 41234, 41234, 45000, 0, 11.4);
const BatteryReading kCharging = reading(BatteryState::Charging, 25000, 50000, 60000, 12500, 12.5);
const BatteryReading kUnreadable = reading(BatteryState::Discharging, 1000, 0, 0, 0, 0);
// Flagged critical while it discharges: named "Empty", timed as discharging.
const BatteryReading kCriticalDischarging = [] {
    BatteryReading r = reading(BatteryState::Empty, 30000, 40000, 50000, 8000, 10);
    r.Discharging = true;
    return r;
}();

// Counts the writes made through it, and any attempted after one has failed; tells
// whether a write is under way.
class CountingClient final : public PipeClient {
public:
    explicit CountingClient(PipeClient& inner) : inner_(inner) {}
    std::atomic<int> writes{0}, failures{0}, writesAfterFailure{0};
    std::atomic<bool> writing{false};

    Result<std::unique_ptr<PipeConnection>> open(const std::string& name, std::int32_t serverPid) override {
        auto opened = inner_.open(name, serverPid);
        if (!opened.ok()) return opened;
        return Result<std::unique_ptr<PipeConnection>>::success(
            std::make_unique<Counting>(*this, std::move(opened.value)));
    }

private:
    struct Counting final : PipeConnection {
        Counting(CountingClient& c, std::unique_ptr<PipeConnection> i) : counts(c), inner(std::move(i)) {}
        Error write(std::string_view bytes) override {
            if (counts.failures > 0) ++counts.writesAfterFailure;
            ++counts.writes;
            counts.writing = true;
            Error error = inner->write(bytes);
            counts.writing = false;
            if (error) ++counts.failures;
            return error;
        }
        CountingClient& counts;
        std::unique_ptr<PipeConnection> inner;
    };
    PipeClient& inner_;
};

// A connection step on its own thread against a socket server in a temp folder.
class FeedOverSocket : public ::testing::Test {
protected:
    void SetUp() override {
        previousSigpipe_ = std::signal(SIGPIPE, SIG_DFL);  // a SIGPIPE would end the test
        fp.processes.processes = {overlayProcess(42)};
    }
    void TearDown() override {
        task_ = {};
        std::signal(SIGPIPE, previousSigpipe_);
    }

    void connect(OverlayTimings timings) {
        task_ = BackgroundThread([this, timings](const StopSignal& stop) {
            OverlayConnection(ports(), stop, timings, starts);
            ended = Clock::now();
            done = true;
        });
        ASSERT_TRUE(server.accept(2s)) << "no connection";
    }
    bool waitForEnd(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!done && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
        return done;
    }
    Platform ports() {
        return {fp.battery,    fp.processes, fp.launcher, fp.killer, client,
                fp.pipeServer, fp.files,     fp.console,  fp.clock,  fp.processExit};
    }
    std::string address() const { return runtime.file("MyPipe"); }

    static constexpr OverlayTimings kQuick{0ms, 5ms, 500ms, 1ms, 5ms};

    testing::TempFolder runtime;
    testing::SocketServer server{runtime.file("MyPipe")};
    LinuxPipeClient socketClient{PipeEnvironment{runtime.path().string(), "/tmp", static_cast<unsigned>(::getuid())}};
    CountingClient client{socketClient};
    FakePlatform fp;
    OverlayStarts starts;
    std::atomic<bool> done{false};
    std::atomic<Clock::time_point> ended{};

private:
    BackgroundThread task_;
    void (*previousSigpipe_)(int) = SIG_DFL;
};

struct LaptopCase {
    const char* what;
    std::vector<std::optional<BatteryReading>> readings;
    std::string record;
};

TEST_F(FeedOverSocket, LaptopRecordsCarryTheLastBatteryInTheWireFormat) {
    const LaptopCase cases[] = {
        {"discharging", {kDischarging}, "Discharging\n75.00%\n3 h 45 min\n3000.00 mA/h\n80.00%\n"},
        {"critical and discharging keeps its name and sends its time",
         {kCriticalDischarging},
         "Empty\n75.00%\n3 h 45 min\n3000.00 mA/h\n80.00%\n"},
        {"full sends Charging as its time", {kFull}, "Full\n100.00%\nCharging\n3617.02 mA/h\n91.63%\n"},
        {"charging", {kCharging}, "Charging\n50.00%\nCharging\n2000.00 mA/h\n83.33%\n"},
        {"two batteries give the second",
         {kDischarging, kCharging},
         "Charging\n50.00%\nCharging\n2000.00 mA/h\n83.33%\n"},
        {"a null entry is skipped", {kFull, std::nullopt}, "Full\n100.00%\nCharging\n3617.02 mA/h\n91.63%\n"},
        {"only null entries give empty lines", {std::nullopt}, "\n\n\n\n\n"},
        {"figures that are not finite", {kUnreadable}, "Discharging\nN/A\nN/A\nN/A\nN/A\n"},
    };
    for (const auto& c : cases) {
        fp.battery.set(BatteryList{c.readings, std::nullopt});
        done = false;
        connect(kQuick);
        // Every cycle repeats the record, with no separator between records.
        EXPECT_EQ(server.read(2 * c.record.size(), 2s), c.record + c.record) << c.what;
        server.closeClient();
        EXPECT_TRUE(waitForEnd(2s)) << c.what;
    }
}

TEST_F(FeedOverSocket, ABatteryListThatEmptiesSendsFiveEmptyLinesEachCycle) {
    fp.battery.set(BatteryList{{kCharging}, std::nullopt});
    connect(kQuick);
    const std::string charging = "Charging\n50.00%\nCharging\n2000.00 mA/h\n83.33%\n";
    ASSERT_EQ(server.read(charging.size(), 2s), charging);
    fp.battery.set(BatteryList{{}, "open /sys/class/power_supply: gone"});
    // The record being written may still be the old one; later ones are empty.
    std::string rest = server.read(4000, 300ms);
    ASSERT_GE(rest.size(), 20u);
    EXPECT_EQ(rest.substr(rest.size() - 10), "\n\n\n\n\n\n\n\n\n\n");
}

struct DesktopCase {
    const char* what;
    BatteryList list;
};

TEST_F(FeedOverSocket, ADesktopGetsOneFixedRecordAndNothingMore) {
    const DesktopCase cases[] = {
        {"no battery", BatteryList{{}, std::nullopt}},
        {"battery read failed when the pipe opened", BatteryList{{kDischarging}, "ioctl: denied"}},
    };
    for (const auto& c : cases) {
        fp.battery.set(c.list);
        done = false;
        connect(kQuick);
        EXPECT_EQ(server.read(4096, 1s), "Desktop\n0\n0\n0\n0\n") << c.what;
        EXPECT_TRUE(waitForEnd(1s)) << c.what;
        server.closeClient();
    }
    EXPECT_EQ(client.writes, 10);
}

TEST_F(FeedOverSocket, AReaderThatGoesAwayEndsTheFeedWithOneMessage) {
    fp.battery.set(BatteryList{{kDischarging}, std::nullopt});
    connect(OverlayTimings{0ms, 1s, 30s, 100ms, 1s});
    const std::string record = "Discharging\n75.00%\n3 h 45 min\n3000.00 mA/h\n80.00%\n";
    ASSERT_EQ(server.read(record.size(), 2s), record);
    server.closeClient();
    const auto closed = Clock::now();

    ASSERT_TRUE(waitForEnd(3s)) << "the feed did not end";
    EXPECT_LT(ended.load() - closed, 1500ms);
    EXPECT_EQ(fp.console.outText(), "Erro ao escrever no pipe: write " + address() + ": Broken pipe\n");
    EXPECT_EQ(client.failures, 1);
    EXPECT_EQ(client.writesAfterFailure, 0);
}

// An overlay that accepts and never reads: once the socket's buffer is full the feed's
// write blocks, and closing the window must still end the link at once.
TEST_F(FeedOverSocket, ClosingWhileAWriteIsBlockedEndsWithinTwoSeconds) {
    fp.battery.set(BatteryList{{kDischarging}, std::nullopt});
    auto link = std::make_unique<OverlayLink>(ports(), OverlayTimings{0ms, 5ms, 5s, 0ms, 0ms});
    link->connectInBackground();
    ASSERT_TRUE(server.accept(5s));
    // Blocked: one write has stayed under way for a while, well inside the stall limit. A
    // feed that is merely slow between its writes does not count.
    int lastCount = -1, quietPolls = 0;
    for (int poll = 0; poll < 3000 && quietPolls < 20; ++poll) {
        std::this_thread::sleep_for(10ms);
        const int now = client.writes;
        quietPolls = now == lastCount && now > 0 && client.writing ? quietPolls + 1 : 0;
        lastCount = now;
    }
    ASSERT_EQ(quietPolls, 20) << "the feed never filled the socket";
    const auto closing = Clock::now();
    link.reset();
    EXPECT_LT(Clock::now() - closing, 2s);
    EXPECT_NE(fp.console.outText().find("the overlay has read nothing for"), std::string::npos) << fp.console.outText();
}

// Answers "no overlay" for the first `hiddenLooks` listings; safe across threads.
class AppearingOverlay final : public ProcessReader {
public:
    explicit AppearingOverlay(int hiddenLooks) : hidden_(hiddenLooks) {}
    mutable std::atomic<int> looks{0};
    mutable std::atomic<Clock::time_point> firstLook{};

    Result<std::vector<ProcessHandle>> ListProcesses() const override {
        if (looks++ == 0) firstLook = Clock::now();
        std::vector<ProcessHandle> listed{{1}};
        if (looks > hidden_) listed.push_back({42});
        return Result<std::vector<ProcessHandle>>::success(listed);
    }
    Result<std::string> QueryName(ProcessHandle h) const override {
        return Result<std::string>::success(h.pid == 42 ? "Overlay.exe" : "init");
    }
    Result<std::string> QueryExePath(ProcessHandle) const override {
        return Result<std::string>::success(testing::kFakeOverlayPath);
    }
    Result<std::uint64_t> QueryStartTime(ProcessHandle) const override { return Result<std::uint64_t>::success(1); }
    Result<double> QueryCPUUsage(ProcessHandle) const override { return {}; }
    Result<std::string> QueryUser(ProcessHandle) const override { return {}; }

private:
    int hidden_;
};

struct PollRun {
    FakePlatform fp;
    AppearingOverlay overlay;
    explicit PollRun(int hiddenLooks) : overlay(hiddenLooks) {}
    Platform ports() {
        return {fp.battery,    overlay,  fp.launcher, fp.killer, fp.pipe,
                fp.pipeServer, fp.files, fp.console,  fp.clock,  fp.processExit};
    }
};

TEST(OverlayConnectionPoll, LooksTwiceAtOnceThenOncePerPeriodUntilTheOverlayIsListed) {
    PollRun run(3);
    const auto started = Clock::now();
    OverlayConnection(run.ports(), StopSignal{}, OverlayTimings{150ms, 40ms, 5s, 0ms, 0ms}, OverlayStarts{});
    EXPECT_GE(run.overlay.firstLook.load() - started, 150ms);
    EXPECT_EQ(run.overlay.looks, 4);
    EXPECT_GE(Clock::now() - started, 150ms + 2 * 40ms);
    EXPECT_EQ(run.fp.pipe.opened, std::vector<std::string>{"MyPipe"});
    // The pipe must be served by the overlay that was found, not by any process.
    EXPECT_EQ(run.fp.pipe.serverPids, std::vector<std::int32_t>{42});
}

TEST(OverlayConnectionPoll, GivesUpAfterTheLimitWithAPrintedLine) {
    PollRun run(1000000);
    const auto started = Clock::now();
    OverlayConnection(run.ports(), StopSignal{}, OverlayTimings{0ms, 20ms, 2000ms, 0ms, 0ms}, OverlayStarts{});
    const auto took = Clock::now() - started;
    EXPECT_GE(took, 2000ms);
    EXPECT_LT(took, 2500ms);
    EXPECT_LE(run.overlay.looks, 2 + 2000 / 20 + 1);
    EXPECT_TRUE(run.fp.pipe.opened.empty());
    EXPECT_EQ(run.fp.console.outText(),
              "O overlay não apareceu na lista de processos em 2 segundos; o pipe não foi aberto.\n");
}

TEST(OverlayConnectionPoll, AFailedOpenIsPrintedAndNoFeedRuns) {
    PollRun run(0);
    run.fp.pipe.openError = "connect /run/user/0/MyPipe: Connection refused";
    OverlayConnection(run.ports(), StopSignal{}, OverlayTimings{0ms, 5ms, 1s, 0ms, 0ms}, OverlayStarts{});
    EXPECT_EQ(run.fp.console.outText(),
              "Erro ao abrir o pipe nomeado: connect /run/user/0/MyPipe: Connection refused\n");
    EXPECT_EQ(run.fp.battery.calls(), 0);
    EXPECT_TRUE(run.fp.pipe.writes().empty());
}

TEST(OverlayConnectionPoll, AStopDuringTheWaitEndsItQuietly) {
    PollRun run(0);
    {
        OverlayLink link(run.ports(), OverlayTimings{std::chrono::hours(1)});
        link.connectInBackground();
        EXPECT_EQ(link.runningCount(), 1u);
        std::this_thread::sleep_for(20ms);
    }  // the destructor stops and joins; a test that hangs here has failed
    EXPECT_EQ(run.overlay.looks, 0);
    EXPECT_EQ(run.fp.console.outText(), "");
}

// Lists the overlay only once the test says it has come up; safe across threads.
class SlowOverlay final : public ProcessReader {
public:
    std::atomic<bool> listed{false};
    Result<std::vector<ProcessHandle>> ListProcesses() const override {
        std::vector<ProcessHandle> handles;
        if (listed) handles.push_back({42});
        return Result<std::vector<ProcessHandle>>::success(handles);
    }
    Result<std::string> QueryName(ProcessHandle) const override { return Result<std::string>::success("Overlay.exe"); }
    Result<std::string> QueryExePath(ProcessHandle) const override {
        return Result<std::string>::success(testing::kFakeOverlayPath);
    }
    Result<std::uint64_t> QueryStartTime(ProcessHandle) const override { return Result<std::uint64_t>::success(1); }
    Result<double> QueryCPUUsage(ProcessHandle) const override { return {}; }
    Result<std::string> QueryUser(ProcessHandle) const override { return {}; }
};

TEST(OverlayLinkTaps, TwoStartsWhoseWaitsOverlapConnectOneFeed) {
    FakePlatform fp;
    SlowOverlay overlay;
    Platform ports{fp.battery,    overlay,  fp.launcher, fp.killer, fp.pipe,
                   fp.pipeServer, fp.files, fp.console,  fp.clock,  fp.processExit};
    OverlayLink link(ports, OverlayTimings{0ms, 5ms, 30s, 0ms, 0ms});
    link.connectInBackground();
    link.connectInBackground();
    overlay.listed = true;
    for (int poll = 0; poll < 6000 && link.runningCount() > 0; ++poll) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(link.runningCount(), 0u);
    EXPECT_EQ(fp.pipe.opened, std::vector<std::string>{"MyPipe"});
    EXPECT_EQ(fp.pipe.writes(), (std::vector<std::string>{"Desktop\n", "0\n", "0\n", "0\n", "0\n"}));
}

TEST(OverlayRecord, EmptyListGivesFiveEmptyLinesAndDesktopIsFixed) {
    EXPECT_EQ(laptopRecord(BatteryList{}), (OverlayRecord{"", "", "", "", ""}));
    EXPECT_EQ(desktopRecord(), (OverlayRecord{"Desktop", "0", "0", "0", "0"}));
}

}  // namespace
}  // namespace quorvane
