#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include <memory>

#include "Configurations/ConfigurationsPage.hpp"
#include "Configurations/WhitelistEditor.hpp"
#include "Gui/Page.hpp"
#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::gui {
namespace {

using testing::child;
using testing::FakePlatform;
using testing::grab;
using testing::positionIn;
using testing::waitUntil;

const TranslationTable kTexts({{"back", "Back"},
                               {"define whitelist...", "Define the programs that must stay open."},
                               {"make sure...", "Make sure the game is in the list."},
                               {"select language", "Select language"}});

// A window showing a stand-in main screen, then the settings page over it.
class ConfigurationsPageTest : public ::testing::Test {
protected:
    ConfigurationsPageTest() : mainScreen(new QWidget) {
        mainScreen->setObjectName("mainContent");
        window.setContent(mainScreen);
        fp.files.files[kLanguageFile] = "en";
    }

    QWidget* openPage(std::vector<std::string> candidates) {
        ConfigurationsSources sources{[candidates] { return candidates; }, [this] { ++restarts; }};
        page = buildConfigurationsPage(window, mainScreen, kTexts, fp.ports(), sources);
        window.setContent(page);
        window.show();
        waitUntil([&] { return page->isVisible(); });
        return page;
    }

    std::string& whitelist() { return fp.files.files[kWhitelistPath]; }

    QList<QCheckBox*> boxes() const { return child(page, "checkList")->findChildren<QCheckBox*>(); }
    QCheckBox* box(const QString& label) const {
        for (auto* b : boxes())
            if (b->text() == label) return b;
        return nullptr;
    }
    // How the tick box itself looks: the left square of the box, as drawn on screen.
    QImage indicator(QCheckBox* b) const {
        QStyleOptionButton option;
        option.initFrom(b);
        return grab(b).copy(b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, b));
    }

    static constexpr const char* kLanguageFile = "src/Translations/language.txt";
    FakePlatform fp;
    AppWindow window;
    QWidget* mainScreen;
    QWidget* page = nullptr;
    int restarts = 0;
};

TEST_F(ConfigurationsPageTest, EmptyFileIsFilledWithTheStringFalseInByteOrder) {
    whitelist() = "";
    openPage({"B.exe", "A.exe"});
    EXPECT_EQ(whitelist(), R"({"A.exe":"false","B.exe":"false"})");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_FALSE(box("A.exe")->isChecked());
    EXPECT_FALSE(box("B.exe")->isChecked());
    EXPECT_EQ(indicator(box("A.exe")), indicator(box("B.exe")));
}

TEST_F(ConfigurationsPageTest, NewCandidatesJoinAsTheLiteralFalseAndOnlyTheStringTrueIsTicked) {
    whitelist() = R"({"A.exe":"true","T.exe":true,"gone.exe":"false"})";
    openPage({"A.exe", "C.exe"});
    EXPECT_EQ(whitelist(), R"({"A.exe":"true","C.exe":false,"T.exe":true,"gone.exe":"false"})");
    ASSERT_EQ(boxes().size(), 4);
    EXPECT_TRUE(box("A.exe")->isChecked());
    for (const char* unticked : {"C.exe", "T.exe", "gone.exe"}) EXPECT_FALSE(box(unticked)->isChecked()) << unticked;
    EXPECT_NE(indicator(box("A.exe")), indicator(box("C.exe")));
    EXPECT_EQ(indicator(box("C.exe")), indicator(box("T.exe")));
}

TEST_F(ConfigurationsPageTest, TogglesWriteTheStringsTrueAndFalse) {
    whitelist() = R"({"A.exe":"true","T.exe":true})";
    openPage({"A.exe", "C.exe"});
    const int writesAfterBuild = fp.files.writes;

    box("C.exe")->click();
    EXPECT_EQ(whitelist(), R"({"A.exe":"true","C.exe":"true","T.exe":true})");
    box("C.exe")->click();
    EXPECT_EQ(whitelist(), R"({"A.exe":"true","C.exe":"false","T.exe":true})");
    box("T.exe")->click();
    EXPECT_EQ(whitelist(), R"({"A.exe":"true","C.exe":"false","T.exe":"true"})");
    EXPECT_TRUE(box("T.exe")->isChecked());
    EXPECT_EQ(fp.files.writes, writesAfterBuild + 3);
}

TEST_F(ConfigurationsPageTest, SettingTheInitialStateWritesNothingBeyondTheMerge) {
    const std::string content = R"({"A.exe":"true","B.exe":true,"C.exe":false,"D.exe":"false","E.exe":"true"})";
    whitelist() = content;
    openPage({"A.exe"});
    // A build of a non-empty file writes once, the merge; ticking A and E writes nothing.
    EXPECT_EQ(fp.files.writes, 1);
    EXPECT_EQ(whitelist(), content);
    EXPECT_TRUE(box("E.exe")->isChecked());
}

TEST_F(ConfigurationsPageTest, EmptyFileAndNoCandidatesGiveAnEmptyObjectAndAnEmptyList) {
    whitelist() = "";
    openPage({});
    EXPECT_EQ(whitelist(), "{}");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ConfigurationsPageTest, NamesAreShownUnchanged) {
    whitelist() = "";
    openPage({"R&D Tool.exe", "\xC3\xA9l\xC3\xA8ve.exe"});
    QCheckBox* ampersand = box("R&&D Tool.exe");
    ASSERT_NE(ampersand, nullptr);
    // No shortcut was made of the '&': the label shows it as a character.
    EXPECT_TRUE(ampersand->shortcut().isEmpty());
    EXPECT_NE(box(QString::fromUtf8("\xC3\xA9l\xC3\xA8ve.exe")), nullptr);
}

struct BrokenCase {
    const char* what;
    std::string content;
};

class BrokenWhitelistPage : public ConfigurationsPageTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenWhitelistPage, ShowsTheCandidatesUntickedAndKeepsTheContentInTheBackup) {
    whitelist() = GetParam().content;
    openPage({"B.exe", "A.exe"});
    EXPECT_EQ(fp.files.files[kWhitelistBackupPath], GetParam().content);
    EXPECT_EQ(whitelist(), R"({"A.exe":false,"B.exe":false})");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_FALSE(box("A.exe")->isChecked());
    EXPECT_FALSE(box("B.exe")->isChecked());
    EXPECT_NE(fp.console.outText().find("whitelist.json.bak"), std::string::npos) << fp.console.outText();
}

INSTANTIATE_TEST_SUITE_P(Contents, BrokenWhitelistPage,
                         ::testing::Values(BrokenCase{"LineBreak", "\n"}, BrokenCase{"BrokenJson", "{\"A.exe\":"},
                                           BrokenCase{"Array", "[]"}, BrokenCase{"Null", "null"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST_F(ConfigurationsPageTest, RowsComeInTheirOrderWithTheirTextsAndLooks) {
    whitelist() = "{}";
    openPage({});
    const char* expectedOrder[] = {"",      "backButton",     "space2", "whiteListLabel", "space",
                                   "whiteListInfo", "space2", "whiteListInfo2", "space", "checkListBackGroundHolder",
                                   "maxScroll", "space", "selectLanguage", "space", "LanguageSelection"};
    QLayout* column = page->layout();
    ASSERT_GE(column->count(), 15);
    for (int i = 1; i < 15; ++i) {
        ASSERT_NE(column->itemAt(i)->widget(), nullptr) << i;
        EXPECT_EQ(column->itemAt(i)->widget()->objectName(), expectedOrder[i]) << i;
    }
    EXPECT_EQ(child<QPushButton>(page, "backButton")->text(), "Back");

    struct Row {
        const char* name;
        QString text;
        QColor colour;
        int size;
        bool bold;
    };
    const Row rows[] = {
        {"whiteListLabel", "White List:", QColor(0, 200, 110), 22, true},
        {"whiteListInfo", "Define the programs that must stay open.", Qt::white, 17, false},
        {"whiteListInfo2", "Make sure the game is in the list.", Qt::white, 17, false},
        {"selectLanguage", "Select language", QColor(0, 200, 110), 22, true},
    };
    for (const auto& row : rows) {
        auto* label = child<QLabel>(page, row.name);
        ASSERT_NE(label, nullptr) << row.name;
        EXPECT_EQ(label->text(), row.text) << row.name;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), row.colour) << row.name;
        EXPECT_EQ(label->font().pixelSize(), row.size) << row.name;
        EXPECT_EQ(label->font().bold(), row.bold) << row.name;
    }
}

TEST_F(ConfigurationsPageTest, ListAreaIsOneScrollingCellInsideItsFrame) {
    whitelist() = "";
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("program" + std::to_string(100 + i) + ".exe");
    openPage(many);

    auto* scroll = child<QScrollArea>(page, "checkListScroll");
    EXPECT_EQ(scroll->size(), QSize(1190, 300));
    EXPECT_EQ(child(page, "maxScroll")->height(), 300);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(boxes().size(), 40);
    EXPECT_GE(boxes().first()->width(), scroll->viewport()->width() - 1);

    // The frame: white outline from the holder's row to 310 below it, dark see-through fill.
    // (Its sides lie in the window's margin, outside the page, where the toolkit clips.)
    const QImage shot = grab(&window);
    const QPoint frame = positionIn(child(page, "checkListBackGroundHolder"), &window);
    const QPoint list = positionIn(scroll, &window);
    EXPECT_EQ(list.y(), frame.y() + 1 + kStandardSpacing);
    EXPECT_EQ(QColor(shot.pixel(600, frame.y())), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(600, frame.y() + 309)), QColor(Qt::white));
    const QColor inside(shot.pixel(600, frame.y() + 307));
    EXPECT_NEAR(inside.red(), 11 * 155 / 255, 1);
    EXPECT_NEAR(inside.green(), 16 * 155 / 255, 1);
    EXPECT_NEAR(inside.blue(), 24 * 155 / 255, 1);
}

TEST_F(ConfigurationsPageTest, BackPutsTheSameMainScreenBack) {
    whitelist() = "{}";
    openPage({"A.exe"});
    child<QPushButton>(page, "backButton")->click();
    EXPECT_EQ(window.content(), mainScreen);
    EXPECT_TRUE(mainScreen->isVisible());
    EXPECT_FALSE(page->isVisible());
}

TEST_F(ConfigurationsPageTest, OffersTheRunningCandidatesFromTheSurvey) {
    whitelist() = "";
    fp.files.files["src/Optmizer/SystemProcessList.txt"] = "systemd\nXorg\n";
    fp.processes.processes = {
        {10, Result<std::string>::success("Game.exe"), Result<std::string>::success("/home/u/games/Game.exe"),
         Result<double>::success(40.0), Result<std::string>::success("host\\u")},
        {11, Result<std::string>::success("Xorg"), Result<std::string>::success("/home/u/bin/Xorg"),
         Result<double>::success(3.0), Result<std::string>::success("host\\u")},
    };
    page = Configurations_function(window, mainScreen, kTexts, fp.ports());
    window.setContent(page);
    EXPECT_EQ(whitelist(), R"({"Game.exe":"false"})");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()->text(), "Game.exe");
}

TEST_F(ConfigurationsPageTest, UnreadableWhitelistIsALoggedStopBeforeThePageIsBuilt) {
    fp.files.unreadable[kWhitelistPath] = "open src/Configurations/whitelist.json: permission denied";
    ConfigurationsSources sources{[] { return std::vector<std::string>{"A.exe"}; }, [] {}};
    try {
        buildConfigurationsPage(window, mainScreen, kTexts, fp.ports(), sources);
        FAIL() << "the page was built without its whitelist";
    } catch (const testing::ExitRequested& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    EXPECT_EQ(fp.console.errText(), "2026/12/30 09:05:07 open src/Configurations/whitelist.json: permission denied\n");
    EXPECT_EQ(fp.console.outText(), "");
}

}  // namespace
}  // namespace quorvane::gui
