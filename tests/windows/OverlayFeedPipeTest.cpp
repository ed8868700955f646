// The overlay feed written through the Windows pipe client to a real named pipe.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

#include "Contents/Overlay/OverlayPipeConnection/OverlayFeed.hpp"
#include "Platform/Windows/PipeClient.hpp"
#include "PipeServer.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane::windows {
namespace {

using testing::ownPid;
using testing::PipeServer;

// The name has to be declared before the server, because members are built in order of declaration
// and the server is built from it. The process id keeps test runs at the same time on separate
// pipes.
struct FeedOverNamedPipe : ::testing::Test {
    std::string name = "quorvane-test-feed-" + std::to_string(GetCurrentProcessId());
    PipeServer server{name};
    WindowsPipeClient client;
    quorvane::testing::FakePlatform fp;
};

// Counts line ends, so a last line without one is not counted.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(FeedOverNamedPipe, ADesktopSendsItsOneFixedRecord) {
    ASSERT_TRUE(server.ok());
    // Five line ends make up the whole desktop record: the word and four zeros.
    server.readInBackground([](const std::string& got) { return lineCount(got) >= 5; });
    auto opened = client.open(name, ownPid());
    ASSERT_TRUE(opened.ok()) << *opened.error;
    runDesktopFeed(fp.ports(), *opened.value);
    EXPECT_EQ(server.received(), "Desktop\n0\n0\n0\n0\n");
    EXPECT_EQ(fp.console.outText(), "");
}

TEST_F(FeedOverNamedPipe, ALaptopFeedEndsWithOneMessageOnceTheOverlayHasGone) {
    ASSERT_TRUE(server.ok());
    BatteryReading reading;
    reading.State = BatteryState::Discharging;
    reading.Current = 30000;
    reading.Full = 50000;
    reading.Design = 57000;
    reading.ChargeRate = 10000;
    reading.Voltage = 11.4;
    reading.DesignVoltage = 11.4;
    fp.battery.set(BatteryList{{reading}, std::nullopt});
    server.readInBackground([](const std::string& got) { return lineCount(got) >= 5; });
    auto opened = client.open(name, ownPid());
    ASSERT_TRUE(opened.ok()) << *opened.error;

    std::thread feed([&] {
        // Short gaps let the feed reach its next write, and so notice the closed pipe, within
        // milliseconds.
        OverlayTimings quick;
        quick.lineGap = std::chrono::milliseconds(1);
        quick.cycleGap = std::chrono::milliseconds(5);
        runLaptopFeed(fp.ports(), *opened.value, StopSignal{}, quick);
    });
    const std::string got = server.received();
    // Has to come before the join: the feed got a stop signal that nothing here can raise, so only
    // a failed write ends it.
    server.close();  // the overlay goes away; the next write fails and ends the feed
    feed.join();

    EXPECT_EQ(got.substr(0, got.find('\n')), "Discharging");
    // At least five, not exactly five, as the feed goes on with further cycles until the pipe
    // closes.
    EXPECT_GE(lineCount(got), 5u);
    const std::string printed = fp.console.outText();
    // rfind from position 0 tests for a prefix. The system's message after it is left open, as it
    // depends on how the pipe broke.
    EXPECT_EQ(printed.rfind("Erro ao escrever no pipe: write \\\\.\\pipe\\" + name + ": ", 0), 0u) << printed;
    // A single line shows that the feed gave up at the first failed write instead of reporting one
    // per line or cycle.
    EXPECT_EQ(lineCount(printed), 1u) << printed;
}

}  // namespace
}  // namespace quorvane::windows
