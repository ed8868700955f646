// The overlay program's server and window, fed through this OS's real pipe client.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "BatteryWatch/LowBatteryAlerts.hpp"
#include "OverlayFont.hpp"
#include "OverlayServer.hpp"
#include "OverlayWindow.hpp"
#include "Platform/OsPlatform.hpp"
#include "TestPipe.hpp"
#include "support/GuiTesting.hpp"
#include "support/TempFolder.hpp"

namespace quorvane::overlay {
namespace {

using quorvane::testing::waitUntil;

const QStringList kLaptopShown{"On Battery", "Charge: 75.00%", "Time left: 3 h 45 min", "Capacity: 3000.00 mA/h",
                               "Health: 80.00%"};
constexpr std::string_view kLaptopBytes = "Discharging\n75.00%\n3 h 45 min\n3000.00 mA/h\n80.00%\n";
const QStringList kDesktopShown{"No Battery", "No battery: figures appear on a laptop"};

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

// The overlay's own copy of the font, whatever the machine has: Windows has no DejaVu.
TEST(OverlayFont, TheBuiltInDejaVuSansIsTheApplicationsFont) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    const QFont before = application->font();
    const QStringList families = useBuiltInFont(*application);
    EXPECT_EQ(families, QStringList{"DejaVu Sans"});
    EXPECT_EQ(application->font().family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(application->font()).family(), "DejaVu Sans");
    application->setFont(before);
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
    EXPECT_EQ(error, "another program already serves " + pipe.address());
}

}  // namespace
}  // namespace quorvane::overlay

namespace quorvane::overlay {
namespace {

const TranslationTable kPortuguese({{"overlay charge", "Carga"},
                                    {"overlay time left", "Tempo restante"},
                                    {"overlay capacity", "Capacidade"},
                                    {"overlay health",
                                     "Sa\xC3\xBA"
                                     "de"},
                                    {"overlay no figures", "Sem dados"},
                                    {"overlay desktop", "Sem bateria"},
                                    {"overlay waiting", "Aguardando"},
                                    {"discharging", "Na bateria"},
                                    {"charging", "Na tomada"},
                                    {"overlay critical", "Bateria cr\xC3\xADtica"},
                                    {"desktop", "Sem bateria"},
                                    {"overlay charging", "Carregando"}});

TEST(OverlayLabels, ComeFromTheTableAndTheFiguresStayAsSent) {
    OverlayWindow window(labelsFrom(kPortuguese));
    EXPECT_EQ(window.shownTexts(), QStringList{"Aguardando"});
    window.showRecord({"Discharging", "5.00%", "0 h 20 min", "250.00 mA/h", "80.00%"});
    EXPECT_EQ(window.shownTexts(),
              (QStringList{"Na bateria", "Carga: 5.00%", "Tempo restante: 0 h 20 min", "Capacidade: 250.00 mA/h",
                           QString::fromUtf8("Sa\xC3\xBA"
                                             "de: 80.00%")}));
    window.showRecord({"", "", "", "", ""});
    EXPECT_EQ(window.shownTexts().first(), "Sem dados");
    window.showRecord({"Desktop", "0", "0", "0", "0"});
    EXPECT_EQ(window.shownTexts(), (QStringList{"Sem bateria", "Sem bateria"}));
}

// No raw English state word reaches the plate, whatever state the record names.
TEST(OverlayLabels, EveryStateNameIsShownInTheUsersWords) {
    const OverlayLabels labels = labelsFrom(kPortuguese);
    const std::pair<const char*, const char*> cases[] = {
        {"Discharging", "Na bateria"},
        {"Charging", "Na tomada"},
        {"Full", "Na tomada"},
        {"Idle", "Na tomada"},
        {"Unknown", "Na tomada"},
        {"Undefined", "Na tomada"},
        {"Empty", "Bateria cr\xC3\xADtica"},
        {"Desktop", "Sem bateria"},
    };
    for (const auto& [state, shown] : cases) EXPECT_EQ(stateText(labels, state), QString::fromUtf8(shown)) << state;
    EXPECT_EQ(timeText(labels, "Charging"), "Carregando");
    EXPECT_EQ(timeText(labels, "2 h 5 min"), "2 h 5 min");
    OverlayWindow window(labels);
    window.showRecord({"Charging", "55.00%", "Charging", "2000.00 mA/h", "90.00%"});
    EXPECT_EQ(window.shownTexts().mid(0, 3), (QStringList{"Na tomada", "Carga: 55.00%", "Tempo restante: Carregando"}));
}

// Below the lowest alert but one (10 % of 20, 10, 5) the figures turn to the warning colour.
TEST(OverlayWarning, TheFiguresWarnBelowTheLowestAlertButOne) {
    OverlayWindow window(englishLabels(), warningPercentOf(R"({"lowBatteryAlerts":[5,20,10]})"));
    const std::pair<const char*, bool> cases[] = {
        {"50.00%", false}, {"10.00%", false}, {"9.99%", true}, {"4.00%", true}, {"", false}, {"N/A", false},
    };
    for (const auto& [charge, warns] : cases) {
        window.showRecord({"Discharging", charge, "0 h 20 min", "250.00 mA/h", "80.00%"});
        EXPECT_EQ(window.warns(), warns) << charge;
        const QLabel* figure = window.findChild<QLabel*>("charge");
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->palette().color(QPalette::WindowText) != QColor(245, 248, 250), warns) << charge;
    }
    window.showRecord({"Desktop", "0", "0", "0", "0"});
    EXPECT_FALSE(window.warns());
    // A file without alerts warns at the defaults' 10 %; an empty list never warns.
    EXPECT_EQ(warningPercentOf(""), 10);
    EXPECT_EQ(warningPercentOf("not json"), 10);
    EXPECT_EQ(warningPercentOf(R"({"lowBatteryAlerts":[]})"), std::nullopt);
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
    const auto files = makeOsFileSystem();
    const std::string es = R"({"overlay charge":"Carga","overlay health":"Salud"})";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        QString charge, health;
    };
    const Case cases[] = {
        {"chosen language",
         {{"src/Translations/language.txt", "es"}, {"src/Translations/es.json", es}},
         "Carga",
         "Salud"},
        {"no language file", {{"src/Translations/es.json", es}}, "Charge", "Health"},
        {"no translation file", {{"src/Translations/language.txt", "es"}}, "Charge", "Health"},
        {"broken translation file",
         {{"src/Translations/language.txt", "es"}, {"src/Translations/es.json", "{"}},
         "Charge",
         "Health"},
    };
    for (const auto& c : cases) {
        inDataTree(c.files, [&] {
            const OverlayLabels labels = loadLabels(*files);
            EXPECT_EQ(labels.charge, c.charge) << c.what;
            EXPECT_EQ(labels.health, c.health) << c.what;
        });
    }
}

#ifndef _WIN32
// A FIFO nobody writes to in a file's place must not keep the window from appearing, nor a
// link to an endless device end the program: both read as unreadable, English and the
// default warning then.
TEST(OverlayLabels, SpecialFilesInAFilesPlaceAreUnreadable) {
    const auto files = makeOsFileSystem();
    const std::pair<const char*, std::function<void()>> plants[] = {
        {"a FIFO as the language file", [] { ASSERT_EQ(::mkfifo("src/Translations/language.txt", 0600), 0); }},
        {"/dev/zero as the translation file",
         [] {
             std::FILE* file = std::fopen("src/Translations/language.txt", "wb");
             ASSERT_NE(file, nullptr);
             std::fputs("es", file);
             std::fclose(file);
             std::filesystem::create_symlink("/dev/zero", "src/Translations/es.json");
         }},
        {"a FIFO as the settings file",
         [] {
             std::filesystem::create_directories("src/Configurations");
             ASSERT_EQ(::mkfifo(kAlertSettingsPath, 0600), 0);
         }},
    };
    for (const auto& [what, plant] : plants) {
        inDataTree({}, [&, &what = what, &plant = plant] {
            plant();
            EXPECT_EQ(loadLabels(*files).charge, englishLabels().charge) << what;
            EXPECT_EQ(loadWarningPercent(*files), 10) << what;
        });
    }
}
#endif

TEST_F(OverlayProgram, AProblemReplacesTheFiguresWithItsReason) {
    window.showProblem("cannot serve /run/user/0/MyPipe: another overlay already serves it");
    EXPECT_EQ(window.shownTexts(), (QStringList{"No battery figures",
                                                "cannot serve /run/user/0/MyPipe: another overlay already serves it"}));
}

}  // namespace
}  // namespace quorvane::overlay
