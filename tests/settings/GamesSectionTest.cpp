#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "Configurations/GamesSectionWidget.hpp"
#include "Configurations/SettingsFile.hpp"
#include "Configurations/GamesList.hpp"
#include "GameSessions/SessionRecord.hpp"
#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::gui {
namespace {

using testing::child;
using testing::FakePlatform;

const TranslationTable kTexts({{"games heading", "Games:"},
                               {"games add", "Add game"},
                               {"games remove", "Remove game"},
                               {"games optimize", "Optimize when a game starts"},
                               {"games overlay", "Start the overlay with a game"},
                               {"games reopen", "Reopen when the game ends"},
                               {"games profile leave", "Leave as it is"},
                               {"games profile performance", "Performance"},
                               {"game charge usual", "usual %1 W · about %2 on this charge"},
                               {"game charge averaged", "about %1 on this charge (averaged)"}});

class GamesSectionTest : public ::testing::Test {
protected:
    void build(std::vector<std::string> running = {"chat.exe", "game.exe"}) {
        section.reset(makeGamesSection(
            kTexts, fp.ports(), running, [this](Notice n) { notices.push_back(n); }, [this] { ++changes; },
            [this] { return averagedHours; }));
        section->show();
    }
    QComboBox* pick() const { return child<QComboBox>(section.get(), "gamesPick"); }
    QComboBox* listed() const { return child<QComboBox>(section.get(), "gamesListed"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(section.get(), name); }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(section.get(), name); }
    QStringList listedNames() const {
        QStringList names;
        for (int i = 0; i < listed()->count(); ++i) names << listed()->itemText(i);
        return names;
    }

    FakePlatform fp;
    std::unique_ptr<QWidget> section;
    std::vector<Notice> notices;
    int changes = 0;
    std::optional<double> averagedHours;
};

TEST_F(GamesSectionTest, BuildingItWritesNothingAndOffersTheRunningPrograms) {
    build();
    EXPECT_EQ(fp.files.writes, 0);
    EXPECT_TRUE(fp.files.files.empty());
    ASSERT_EQ(pick()->count(), 2);
    EXPECT_EQ(pick()->itemText(1), "game.exe");
    EXPECT_TRUE(listedNames().isEmpty());
    for (const char* name : {"optimizeWhenAGameStarts", "startOverlayWithAGame", "reopenWhenTheGameEnds"})
        EXPECT_FALSE(box(name)->isChecked()) << name;
}

TEST_F(GamesSectionTest, APickedProgramIsListedAndATypedOneToo) {
    build();
    pick()->setCurrentIndex(1);
    button("gamesAdd")->click();
    pick()->setEditText("  other game  ");
    button("gamesAdd")->click();
    EXPECT_EQ(fp.files.files[kGamesPath], R"({"game.exe":"true","other game":"true"})");
    EXPECT_EQ(listedNames(), (QStringList{"game.exe", "other game"}));
    EXPECT_EQ(changes, 2);
    pick()->setEditText("");
    button("gamesAdd")->click();
    EXPECT_EQ(changes, 2) << "an empty name is no game";
}

TEST_F(GamesSectionTest, RemoveTakesTheShownGameOffTheList) {
    fp.files.files[kGamesPath] = R"({"a.exe":"true","b.exe":"true"})";
    build();
    ASSERT_EQ(listedNames(), (QStringList{"a.exe", "b.exe"}));
    listed()->setCurrentIndex(1);
    button("gamesRemove")->click();
    EXPECT_EQ(fp.files.files[kGamesPath], R"({"a.exe":"true"})");
    EXPECT_EQ(listedNames(), (QStringList{"a.exe"}));
    EXPECT_EQ(changes, 1);
}

TEST_F(GamesSectionTest, AFailedWriteIsToldAndTheListShowsTheFile) {
    fp.files.files[kGamesPath] = R"({"a.exe":"true"})";
    fp.files.unwritable[kGamesPath] = "disk full";
    build();
    pick()->setEditText("b.exe");
    button("gamesAdd")->click();
    EXPECT_EQ(listedNames(), (QStringList{"a.exe"}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parts.at(0).key, "notice games write");
    EXPECT_EQ(changes, 0);
}

TEST_F(GamesSectionTest, TheSwitchesStartFromTheFileAndEachTickWritesItsKey) {
    fp.files.files[kSettingsPath] = R"({"reopenWhenTheGameEnds":true,"theme":"dark"})";
    build();
    EXPECT_TRUE(box("reopenWhenTheGameEnds")->isChecked());
    EXPECT_FALSE(box("optimizeWhenAGameStarts")->isChecked());
    box("optimizeWhenAGameStarts")->click();
    const Settings written = readSettings(fp.ports()).settings;
    EXPECT_TRUE(written.optimizeWhenAGameStarts);
    EXPECT_TRUE(written.reopenWhenTheGameEnds);
    EXPECT_FALSE(written.startOverlayWithAGame);
    EXPECT_NE(fp.files.files[kSettingsPath].find(R"("theme":"dark")"), std::string::npos);
}

TEST_F(GamesSectionTest, AFailedTickIsToldAndTheBoxShowsTheFile) {
    fp.files.unwritable[kSettingsPath] = "read-only file system";
    build();
    box("startOverlayWithAGame")->click();
    EXPECT_FALSE(box("startOverlayWithAGame")->isChecked());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parts.at(0).key, "notice settings write");
    EXPECT_EQ(notices[0].parts.at(0).detail, "read-only file system");
}

TEST_F(GamesSectionTest, TheProfileChoiceShowsAndWritesWhatTheSettingsHold) {
    fp.files.files[kSettingsPath] = R"({"gamePowerProfile":"balanced","mine":1})";
    build();
    auto* profiles = child<QComboBox>(section.get(), "gamePowerProfile");
    ASSERT_EQ(profiles->count(), 4);
    EXPECT_EQ(profiles->currentIndex(), 2);
    profiles->setCurrentIndex(3);
    EXPECT_EQ(readSettings(fp.ports()).settings.gamePowerProfile, "performance");
    EXPECT_NE(fp.files.files[kSettingsPath].find(R"("mine":1)"), std::string::npos) << "other keys stay";
    profiles->setCurrentIndex(0);
    EXPECT_EQ(readSettings(fp.ports()).settings.gamePowerProfile, "");
    EXPECT_EQ(profiles->itemText(0), "Leave as it is");

    fp.files.unwritable[kSettingsPath] = "disk full";
    profiles->setCurrentIndex(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parts.at(0).key, "notice settings write");
    EXPECT_EQ(profiles->currentIndex(), 0) << "the choice shows what the file holds";
}

TEST_F(GamesSectionTest, TheChosenGameShowsItsTimeLeftOnThisCharge) {
    fp.files.files[kGamesPath] = R"({"a.exe":"true","b.exe":"true","c.exe":"true"})";
    fp.files.files[kGameSessionsPath] = std::string(kGameSessionsHeader) +
                                        "1000\t4600\ta.exe\t80.00\t50.00\t25.00\t25.00\t3600\n"
                                        "5000\t8600\ta.exe\t80.00\t50.00\t25.00\t25.00\t3600\n"
                                        "9000\t9600\tc.exe\t80.00\t70.00\t5.00\t30.00\t600\n";
    BatteryReading battery;
    battery.State = BatteryState::Discharging;
    battery.Current = 25000;
    battery.Full = 50000;
    battery.Voltage = 12;
    fp.battery.set(BatteryList{{battery}, {}});
    averagedHours = 1.5;
    build();
    auto* charge = child<QLabel>(section.get(), "gamesCharge");
    struct Case {
        const char* game;
        QString text;
    };
    for (const Case& c : {Case{"a.exe", "usual 25 W · about 1 h 0 min on this charge"}, Case{"b.exe", ""},
                          Case{"c.exe", "about 1 h 30 min on this charge (averaged)"}}) {
        listed()->setCurrentText(c.game);
        EXPECT_EQ(charge->text(), c.text) << c.game;
    }
}

}  // namespace
}  // namespace quorvane::gui
