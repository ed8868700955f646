// The overlay program's server and window, offscreen, fed through the real pipe client.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Platform/Linux/PipeClient.hpp"
#include "OverlayServer.hpp"
#include "OverlayWindow.hpp"
#include "support/TempFolder.hpp"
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
        ASSERT_TRUE(server.listen(QString::fromStdString(address()), &error)) << error.toStdString();
        window.show();
    }
    std::unique_ptr<PipeConnection> writer() {
        std::unique_ptr<PipeConnection> connection;
        waitUntil([&] {
            auto opened = client.open("MyPipe", ::getpid());
            if (opened.ok()) connection = std::move(opened.value);
            return connection != nullptr;
        });
        return connection;
    }
    bool shows(const QStringList& texts, int timeoutMs = 3000) {
        return waitUntil([&] { return window.shownTexts() == texts; }, timeoutMs);
    }
    std::string address() const { return runtime.file("MyPipe"); }

    quorvane::testing::TempFolder runtime;
    LinuxPipeClient client{PipeEnvironment{runtime.path().string(), "/tmp", static_cast<unsigned>(::getuid())}};
    OverlayWindow window;
    OverlayServer server;
};

TEST_F(OverlayProgram, ShowsTheFiveValuesOfARecordWrittenLineByLine) {
    EXPECT_EQ(window.shownTexts(), QStringList{"Quorvane: waiting for battery figures"});
    auto pipe = writer();
    ASSERT_NE(pipe, nullptr);
    for (const char* line : {"Discharging\n", "75.00%\n", "3 h 45 min\n", "3000.00 mA/h\n", "80.0", "0%\n"})
        ASSERT_FALSE(pipe->write(line));
    EXPECT_TRUE(shows(kLaptopShown)) << window.shownTexts().join("|").toStdString();
}

TEST_F(OverlayProgram, ShowsEmptyFieldsAsDashesAndTheDesktopNote) {
    auto pipe = writer();
    ASSERT_FALSE(pipe->write("\n\n\n\n\n"));
    EXPECT_TRUE(shows({"No battery figures", "Charge: –", "Time left: –", "Capacity: –", "Health: –"}))
        << window.shownTexts().join("|").toStdString();
    ASSERT_FALSE(pipe->write("Desktop\n0\n0\n0\n0\n"));
    EXPECT_TRUE(shows(kDesktopShown));
}

TEST_F(OverlayProgram, TakesTheNextWriterAfterOneHasGone) {
    auto first = writer();
    ASSERT_FALSE(first->write(kLaptopBytes));
    ASSERT_TRUE(shows(kLaptopShown));
    // A half-written record of the first writer must not run into the next one's lines.
    ASSERT_FALSE(first->write("Charging\n50.0"));
    first.reset();

    auto second = writer();
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(second->write("Desktop\n0\n0\n0\n0\n"));
    EXPECT_TRUE(shows(kDesktopShown)) << window.shownTexts().join("|").toStdString();
}

TEST_F(OverlayProgram, AWriterArrivingWhileAnotherWritesWaitsItsTurn) {
    auto first = writer();
    ASSERT_FALSE(first->write(kLaptopBytes));
    ASSERT_TRUE(shows(kLaptopShown));
    auto second = writer();
    ASSERT_FALSE(second->write("Desktop\n0\n0\n0\n0\n"));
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

// A socket file whose server has died, as a killed overlay leaves it.
void leaveDeadSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(OverlayServerListen, ReplacesADeadSocketButNotALiveServer) {
    quorvane::testing::TempFolder runtime;
    const QString address = QString::fromStdString(runtime.file("MyPipe"));
    leaveDeadSocket(address.toStdString());
    OverlayServer first;
    QString error;
    EXPECT_TRUE(first.listen(address, &error)) << error.toStdString();

    OverlayServer second;
    EXPECT_FALSE(second.listen(address, &error));
    EXPECT_EQ(error, "another overlay already serves " + address);
}

}  // namespace
}  // namespace quorvane::overlay

namespace quorvane::overlay {
namespace {

const TranslationTable kPortuguese({{"overlay charge", "Carga"},
                                    {"overlay time left", "Tempo restante"},
                                    {"overlay capacity", "Capacidade"},
                                    {"overlay health", "Sa\xC3\xBA" "de"},
                                    {"overlay no figures", "Sem dados"},
                                    {"overlay desktop", "Sem bateria"},
                                    {"overlay waiting", "Aguardando"}});

TEST(OverlayLabels, ComeFromTheTableAndTheRecordStaysAsSent) {
    OverlayWindow window(labelsFrom(kPortuguese));
    EXPECT_EQ(window.shownTexts(), QStringList{"Aguardando"});
    window.showRecord({"Empty", "5.00%", "0 h 20 min", "250.00 mA/h", "80.00%"});
    EXPECT_EQ(window.shownTexts(), (QStringList{"Empty", "Carga: 5.00%", "Tempo restante: 0 h 20 min",
                                                "Capacidade: 250.00 mA/h", QString::fromUtf8("Sa\xC3\xBA" "de: 80.00%")}));
    window.showRecord({"", "", "", "", ""});
    EXPECT_EQ(window.shownTexts().first(), "Sem dados");
    window.showRecord({"Desktop", "0", "0", "0", "0"});
    EXPECT_EQ(window.shownTexts(), (QStringList{"Desktop", "Sem bateria"}));
}

TEST(OverlayLabels, AKeyTheTableLacksKeepsItsEnglishText) {
    const TranslationTable onlyCharge({{"overlay charge", "Carga"}, {"other", "x"}});
    const OverlayLabels labels = labelsFrom(onlyCharge);
    EXPECT_EQ(labels.charge, "Carga");
    EXPECT_EQ(labels.health, englishLabels().health);
    EXPECT_EQ(labels.waiting, englishLabels().waiting);
}

// Runs `body` with the working directory set to a fresh data tree holding `files`.
template <class Body>
void inDataTree(const std::vector<std::pair<std::string, std::string>>& files, Body body) {
    quorvane::testing::TempFolder tree;
    std::filesystem::create_directories(tree.path() / "src/Translations");
    for (const auto& [path, content] : files) {
        std::FILE* file = std::fopen((tree.path() / path).string().c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(tree.path());
    body();
    std::filesystem::current_path(previous);
}

TEST(OverlayLabels, AreLoadedFromTheLanguageFileOfTheWorkingDirectory) {
    const std::string es = R"({"overlay charge":"Carga","overlay health":"Salud"})";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        QString charge, health;
    };
    const Case cases[] = {
        {"chosen language", {{"src/Translations/language.txt", "es"}, {"src/Translations/es.json", es}}, "Carga", "Salud"},
        {"no language file", {{"src/Translations/es.json", es}}, "Charge", "Health"},
        {"no translation file", {{"src/Translations/language.txt", "es"}}, "Charge", "Health"},
        {"broken translation file", {{"src/Translations/language.txt", "es"}, {"src/Translations/es.json", "{"}},
         "Charge", "Health"},
    };
    for (const auto& c : cases) {
        inDataTree(c.files, [&] {
            const OverlayLabels labels = loadLabels();
            EXPECT_EQ(labels.charge, c.charge) << c.what;
            EXPECT_EQ(labels.health, c.health) << c.what;
        });
    }
}

}  // namespace
}  // namespace quorvane::overlay
