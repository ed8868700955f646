// The overlay program's server and window, fed through this OS's real pipe client.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cstring>
#include <thread>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "OverlayServer.hpp"
#include "OverlayWindow.hpp"
#include "TestPipe.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::overlay {
namespace {

using quorvane::testing::waitUntil;

const QStringList kLaptopShown{"Discharging", "Charge: 75.00%", "Time left: 3 h 45 min", "Capacity: 3000.00 mA/h",
                               "Health: 80.00%"};
constexpr std::string_view kLaptopBytes = "Discharging\n75.00%\n3 h 45 min\n3000.00 mA/h\n80.00%\n";
const QStringList kDesktopShown{"Desktop", "No battery: figures appear on a laptop"};

class OverlayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&server, &OverlayServer::recordReceived, &window, &OverlayWindow::showRecord);
        QString error;
        ASSERT_TRUE(server.listen(testPipe.address(), &error)) << error.toStdString();
        window.show();
    }
    std::unique_ptr<PipeConnection> writer() {
        std::unique_ptr<PipeConnection> connection;
        waitUntil([&] {
            auto opened = testPipe.client().open(testPipe.name(), testPipe.serverPid());
            if (opened.ok()) connection = std::move(opened.value);
            return connection != nullptr;
        });
        return connection;
    }
    // Writes from a thread of its own while this one serves events: a write to a Windows
    // pipe can wait until the server, which runs on this thread, has taken it.
    static Error write(PipeConnection& pipe, std::string_view bytes) {
        std::atomic<bool> done{false};
        Error error;
        std::thread writer([&] {
            error = pipe.write(bytes);
            done = true;
        });
        waitUntil([&] { return done.load(); }, 10000);
        writer.join();
        return error;
    }
    bool shows(const QStringList& texts, int timeoutMs = 3000) {
        return waitUntil([&] { return window.shownTexts() == texts; }, timeoutMs);
    }
    quorvane::testing::TestPipe testPipe;
    OverlayWindow window;
    OverlayServer server;
};

TEST_F(OverlayProgram, ShowsTheFiveValuesOfARecordWrittenLineByLine) {
    EXPECT_EQ(window.shownTexts(), QStringList{"Quorvane: waiting for battery figures"});
    auto pipe = writer();
    ASSERT_NE(pipe, nullptr);
    for (const char* line : {"Discharging\n", "75.00%\n", "3 h 45 min\n", "3000.00 mA/h\n", "80.0", "0%\n"})
        ASSERT_FALSE(write(*pipe, line));
    EXPECT_TRUE(shows(kLaptopShown)) << window.shownTexts().join("|").toStdString();
}

TEST_F(OverlayProgram, ShowsEmptyFieldsAsDashesAndTheDesktopNote) {
    auto pipe = writer();
    ASSERT_FALSE(write(*pipe, "\n\n\n\n\n"));
    EXPECT_TRUE(shows({"No battery figures", "Charge: –", "Time left: –", "Capacity: –", "Health: –"}))
        << window.shownTexts().join("|").toStdString();
    ASSERT_FALSE(write(*pipe, "Desktop\n0\n0\n0\n0\n"));
    EXPECT_TRUE(shows(kDesktopShown));
}

TEST_F(OverlayProgram, TakesTheNextWriterAfterOneHasGone) {
    auto first = writer();
    ASSERT_FALSE(write(*first, kLaptopBytes));
    ASSERT_TRUE(shows(kLaptopShown));
    // A half-written record of the first writer must not run into the next one's lines.
    ASSERT_FALSE(write(*first, "Charging\n50.0"));
    first.reset();

    auto second = writer();
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(write(*second, "Desktop\n0\n0\n0\n0\n"));
    EXPECT_TRUE(shows(kDesktopShown)) << window.shownTexts().join("|").toStdString();
}

TEST_F(OverlayProgram, AWriterArrivingWhileAnotherWritesWaitsItsTurn) {
    auto first = writer();
    ASSERT_FALSE(write(*first, kLaptopBytes));
    ASSERT_TRUE(shows(kLaptopShown));
    auto second = writer();
    ASSERT_FALSE(write(*second, "Desktop\n0\n0\n0\n0\n"));
    EXPECT_FALSE(shows(kDesktopShown, 300));
    first.reset();
    EXPECT_TRUE(shows(kDesktopShown));
}

TEST_F(OverlayProgram, SitsOnTopInTheTopLeftCornerAndLetsClicksThrough) {
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    const QPoint corner = QGuiApplication::primaryScreen()->geometry().topLeft();
    EXPECT_EQ(window.pos(), corner + QPoint(OverlayWindow::kScreenMargin, OverlayWindow::kScreenMargin));
}

#ifndef _WIN32
// A socket file whose server has died, as a killed overlay leaves it.
void leaveDeadSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(OverlayServerListen, ReplacesADeadSocket) {
    quorvane::testing::TestPipe pipe;
    leaveDeadSocket(pipe.address().toStdString());
    OverlayServer server;
    QString error;
    EXPECT_TRUE(server.listen(pipe.address(), &error)) << error.toStdString();
}
#endif

TEST(OverlayServerListen, RefusesAPipeALiveServerServes) {
    quorvane::testing::TestPipe pipe;
    OverlayServer first;
    QString error;
    ASSERT_TRUE(first.listen(pipe.address(), &error)) << error.toStdString();

    OverlayServer second;
    EXPECT_FALSE(second.listen(pipe.address(), &error));
    EXPECT_EQ(error, "another overlay already serves " + pipe.address());
}

}  // namespace
}  // namespace quorvane::overlay
