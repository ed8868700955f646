#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "Configurations/ConfigurationsPage.hpp"
#include "Configurations/SettingsFile.hpp"
#include "Configurations/GamesList.hpp"
#include "Configurations/WhitelistEditor.hpp"
#include "Configurations/WhitelistView.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/Page.hpp"
#include "Shell/SignInSwitch.hpp"
#include "support/FakeSignInEntry.hpp"
#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"
#include "support/TempFolder.hpp"

namespace quorvane::gui {
namespace {

using testing::child;
using testing::FakePlatform;
using testing::grab;
using testing::positionIn;
using testing::saveScreenshot;
using testing::waitUntil;

const TranslationTable kTexts({{"back", "Back"},
                               {"define whitelist...", "Define the programs that must stay open."},
                               {"make sure...", "Make sure the game is in the list."},
                               {"select language", "Select language"},
                               {"whitelist remove", "Remove"},
                               {"notice whitelist write", "Could not save the White List"},
                               {"whitelist add empty", "Type a program name first"},
                               {"whitelist add listed", "Already in the White List"},
                               {"notice alerts saved", "Alerts saved"},
                               {"notice alerts invalid", "Whole percentages only"}});

// Sends a left click, press and release, at `at` in `widget`.
void clickAt(QWidget* widget, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// One name's row in the list, found the way a user finds it: by the name it shows.
struct ListRow {
    QListView* view;
    QPersistentModelIndex index;

    QString text() const { return index.data().toString(); }
    bool isChecked() const { return index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked; }
    QRect rect() const {
        view->scrollTo(index);
        return view->visualRect(index);
    }
    void click() const { clickAt(view->viewport(), WhitelistRowParts::tickBox(rect()).center()); }
    void clickRemove() const { clickAt(view->viewport(), WhitelistRowParts::removeButton(rect()).center()); }
};

// A window showing a stand-in main screen, then the settings page over it.
class ConfigurationsPageTest : public ::testing::Test {
protected:
    ConfigurationsPageTest() : mainScreen(new QWidget) {
        mainScreen->setObjectName("mainContent");
        window.setContent(mainScreen);
        fp.files.files[kLanguageFile] = "en";
    }

    QWidget* openPage(std::vector<std::string> candidates, const TranslationTable& texts = kTexts) {
        ConfigurationsSources sources{[candidates] { return candidates; }, [this] { ++restarts; }};
        sources.watchedFile = watchedFile;
        page = buildConfigurationsPage(window, mainScreen, texts, fp.ports(), sources);
        window.setContent(page);
        window.show();
        waitUntil([&] { return page->isVisible(); });
        return page;
    }

    std::string& whitelist() { return fp.files.files[kWhitelistPath]; }

    QListView* list() const { return child<QListView>(page, "checkListScroll"); }
    QList<ListRow> boxes() const {
        QList<ListRow> rows;
        QAbstractItemModel* model = list()->model();
        for (int i = 0; i < model->rowCount(); ++i) rows.push_back({list(), model->index(i, 0)});
        return rows;
    }
    std::optional<ListRow> box(const QString& label) const {
        for (const auto& row : boxes())
            if (row.text() == label) return row;
        return std::nullopt;
    }
    QStringList shownNames() const {
        QStringList names;
        for (const auto& row : boxes()) names << row.text();
        return names;
    }
    // How the tick box itself looks, as drawn on screen.
    QImage indicator(const std::optional<ListRow>& row) const {
        const QRect where = WhitelistRowParts::tickBox(row->rect());
        return grab(row->view->viewport()).copy(where);
    }

    static constexpr const char* kLanguageFile = "src/Translations/language.txt";
    FakePlatform fp;
    AppWindow window;
    QWidget* mainScreen;
    QWidget* page = nullptr;
    int restarts = 0;
    std::string watchedFile = kWhitelistPath;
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

TEST_F(ConfigurationsPageTest, TheSpaceBarTicksTheCurrentRow) {
    whitelist() = R"({"A.exe":"true"})";
    openPage({"A.exe", "C.exe"});
    list()->setFocus();
    list()->setCurrentIndex(box("C.exe")->index);
    for (int press = 0; press < 2; ++press) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(list(), &space);
        EXPECT_EQ(box("C.exe")->isChecked(), press == 0);
    }
    EXPECT_EQ(whitelist(), R"({"A.exe":"true","C.exe":"false"})");
    EXPECT_TRUE(box("A.exe")->isChecked());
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
    EXPECT_TRUE(box("R&D Tool.exe"));
    EXPECT_TRUE(box(QString::fromUtf8("\xC3\xA9l\xC3\xA8ve.exe")));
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
    const char* expectedOrder[] = {"",          "backButton",
                                   "space2",    "whiteListLabel",
                                   "space",     "whiteListInfo",
                                   "space2",    "whiteListInfo2",
                                   "space",     "checkListBackGroundHolder",
                                   "maxScroll", "whitelistTools",
                                   "space",     "alertsAndGamesRow",
                                   "space",     "backgroundRow",
                                   "space",     "selectLanguage",
                                   "space",     "LanguageSelection"};
    QLayout* column = page->layout();
    ASSERT_GE(column->count(), 20);
    for (int i = 1; i < 20; ++i) {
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

// The page's column is full: the games section opens in a dialog from a button at the
// end of the alerts row, which stays inside the window above the language heading.
TEST_F(ConfigurationsPageTest, TheGamesSectionOpensFromAButtonBesideTheAlerts) {
    whitelist() = "{}";
    openPage({"game.exe"});
    EXPECT_EQ(child(page, "gamesSection"), nullptr);
    auto* open = qobject_cast<QPushButton*>(child(page, "gamesButton"));
    ASSERT_NE(open, nullptr);
    const QWidget* heading = child(page, "selectLanguage");
    EXPECT_LE(positionIn(open, &window).y() + open->height(), positionIn(heading, &window).y());
    EXPECT_LE(positionIn(open, &window).x() + open->width(), window.width());

    bool sawSection = false, sawSwitch = false;
    int polls = 0;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != "gamesDialog" || !dialog->isVisible()) {
            if (++polls < 1000) QTimer::singleShot(10, &window, answer);
            return;
        }
        sawSection = dialog->findChild<QWidget*>("gamesSection") != nullptr;
        auto* box = dialog->findChild<QWidget*>("reopenWhenTheGameEnds");
        sawSwitch = box != nullptr && box->isVisibleTo(dialog);
        dialog->reject();
    };
    QTimer::singleShot(0, &window, answer);
    open->click();
    EXPECT_TRUE(sawSection);
    EXPECT_TRUE(sawSwitch);
    // Opening and closing it writes nothing.
    EXPECT_EQ(fp.files.files.count(kGamesPath), 0u);
    EXPECT_EQ(fp.files.files.count(kSettingsPath), 0u);
}

// A translation file of the source tree, as shipped.
TranslationTable shippedTable(const char* code) {
    std::ifstream file(std::string(QUORVANE_SOURCE_DIR) + "/src/Translations/" + code + ".json");
    std::stringstream content;
    content << file.rdbuf();
    return parseTranslationFile(content.str()).table;
}

// In every language the games dialog's button speaks it, and the name field shows its
// whole hint.
TEST_F(ConfigurationsPageTest, TheGamesDialogSpeaksTheLanguageAndShowsTheWholeHint) {
    for (const char* code : {"pt", "en", "es"}) {
        const TranslationTable texts = shippedTable(code);
        whitelist() = "{}";
        openPage({"game.exe"}, texts);
        saveScreenshot(&window, std::string("settings-") + code);
        QString closeText, hint;
        int hintWidth = 0, fieldRoom = 0, dialogWidth = 0;
        bool squeezed = true;
        int polls = 0;
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != "gamesDialog" || !dialog->isVisible()) {
                if (++polls < 1000) QTimer::singleShot(10, &window, answer);
                return;
            }
            const auto buttons = dialog->findChild<QDialogButtonBox*>()->buttons();
            if (buttons.size() == 1) closeText = buttons.front()->text();
            auto* pick = dialog->findChild<QComboBox*>("gamesPick");
            squeezed = pick->width() < pick->minimumSizeHint().width() +
                                           pick->fontMetrics().horizontalAdvance(pick->lineEdit()->placeholderText());
            auto* field = pick->lineEdit();
            hint = field->placeholderText();
            hintWidth = field->fontMetrics().horizontalAdvance(hint);
            // QLineEdit keeps two pixels each side of its text.
            fieldRoom = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right() - 4;
            dialogWidth = dialog->width();
            saveScreenshot(dialog, std::string("games-dialog-") + code);
            dialog->reject();
        };
        QTimer::singleShot(0, &window, answer);
        qobject_cast<QPushButton*>(child(page, "gamesButton"))->click();
        EXPECT_EQ(closeText.toStdString(), texts.text("games close")) << code;
        EXPECT_FALSE(closeText.isEmpty()) << code;
        EXPECT_EQ(hint.toStdString(), texts.text("games pick hint")) << code;
        EXPECT_LE(hintWidth, fieldRoom) << code << ": the hint is cut";
        EXPECT_FALSE(squeezed) << code << ": the field is narrower than it asks, its arrow cut";
        EXPECT_LE(dialogWidth, window.width()) << code;
    }
}

TEST_F(ConfigurationsPageTest, ListAreaIsOneScrollingCellInsideItsFrame) {
    whitelist() = "";
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("program" + std::to_string(100 + i) + ".exe");
    openPage(many);

    QListView* scroll = list();
    EXPECT_EQ(scroll->size(), QSize(1190, 300));
    EXPECT_EQ(child(page, "maxScroll")->height(), 300);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(boxes().size(), 40);
    EXPECT_GE(boxes().first().rect().width(), scroll->viewport()->width() - 1);

    // The frame: white outline from the holder's row to 310 below it, dark see-through
    // fill, both sides inside the page and so on screen.
    const QImage shot = grab(&window);
    const QPoint frame = positionIn(child(page, "checkListBackGroundHolder"), &window);
    const QPoint list = positionIn(scroll, &window);
    EXPECT_EQ(list.y(), frame.y() + 1 + kStandardSpacing);
    EXPECT_EQ(QColor(shot.pixel(600, frame.y())), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(600, frame.y() + 309)), QColor(Qt::white));
    const int left = positionIn(page, &window).x();
    const int right = left + page->width() - 1;
    EXPECT_EQ(QColor(shot.pixel(left, frame.y() + 150)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(right, frame.y() + 150)), QColor(Qt::white));
    EXPECT_GT(list.x(), left);
    EXPECT_LE(list.x() + scroll->width(), right);
    const QColor inside(shot.pixel(600, frame.y() + 307));
    EXPECT_NEAR(inside.red(), 11 * 155 / 255, 1);
    EXPECT_NEAR(inside.green(), 16 * 155 / 255, 1);
    EXPECT_NEAR(inside.blue(), 24 * 155 / 255, 1);
}

// Another program rewrites the file while the page is open, the way a whole-file replace
// does: a new file renamed over it. The list shows what the file holds now and stays
// scrolled where the user left it.
TEST_F(ConfigurationsPageTest, FollowsTheFileWhenAnotherProgramRewritesIt) {
    quorvane::testing::TempFolder folder;
    watchedFile = folder.file("whitelist.json");
    folder.write("whitelist.json", "{}");
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += "\"program" + std::to_string(100 + i) + ".exe\":\"false\",";
    whitelist() = many + "\"zz.exe\":\"false\"}";
    openPage({});
    QScrollBar* scroll = list()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 20);
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();

    whitelist() = many + "\"added.exe\":\"true\",\"zz.exe\":\"true\"}";
    folder.write("whitelist.json.new", whitelist());
    std::filesystem::rename(folder.path() / "whitelist.json.new", folder.path() / "whitelist.json");
    ASSERT_TRUE(waitUntil([&] { return box("added.exe").has_value(); })) << shownNames().join(",").toStdString();
    EXPECT_TRUE(box("added.exe")->isChecked());
    EXPECT_TRUE(box("zz.exe")->isChecked());
    EXPECT_EQ(boxes().size(), 42);
    EXPECT_EQ(scroll->value(), scrolled);

    // And again: the replaced file is still watched.
    whitelist() = "{\"zz.exe\":\"false\"}";
    folder.write("whitelist.json.new", whitelist());
    std::filesystem::rename(folder.path() / "whitelist.json.new", folder.path() / "whitelist.json");
    ASSERT_TRUE(waitUntil([&] { return boxes().size() == 1; })) << shownNames().join(",").toStdString();
    EXPECT_FALSE(box("zz.exe")->isChecked());
}

TEST_F(ConfigurationsPageTest, ATickTheFileDidNotTakeGoesBackAndTheNoticeAndStandardErrorSayWhy) {
    whitelist() = R"({"A.exe":"false","B.exe":"true"})";
    window.notices().setTranslations(&kTexts);
    openPage({});
    fp.files.unwritable[kWhitelistPath] = "disk full";
    box("A.exe")->click();
    EXPECT_FALSE(box("A.exe")->isChecked());
    box("B.exe")->click();
    EXPECT_TRUE(box("B.exe")->isChecked());
    EXPECT_EQ(whitelist(), R"({"A.exe":"false","B.exe":"true"})");
    EXPECT_TRUE(window.notices().isVisible());
    EXPECT_EQ(window.notices().text(), "Could not save the White List: disk full");
    EXPECT_EQ(fp.console.errText(),
              "Falha ao gravar src/Configurations/whitelist.json: disk full\n"
              "Falha ao gravar src/Configurations/whitelist.json: disk full\n");
}

TEST_F(ConfigurationsPageTest, ATickKeepsWhatChangedInTheFileWhileThePageWasOpen) {
    whitelist() = R"({"A.exe":"false","B.exe":"false"})";
    openPage({});
    // Another instance ticked B; a hand edit added H.
    whitelist() = R"({"A.exe":"false","B.exe":"true","H.exe":"true"})";
    box("A.exe")->click();
    EXPECT_EQ(whitelist(), R"({"A.exe":"true","B.exe":"true","H.exe":"true"})");
}

TEST_F(ConfigurationsPageTest, AddWhitelistsANameThatIsNotListedAndTicksOneThatIs) {
    whitelist() = R"({"B.exe":"false"})";
    openPage({});
    window.notices().setTranslations(&kTexts);
    auto* name = child<QLineEdit>(page, "whitelistAddName");
    auto* add = child<QPushButton>(page, "whitelistAdd");
    name->setText("  Launcher.exe ");
    add->click();
    EXPECT_EQ(whitelist(), R"({"B.exe":"false","Launcher.exe":"true"})");
    EXPECT_EQ(shownNames(), QStringList({"B.exe", "Launcher.exe"}));
    EXPECT_TRUE(box("Launcher.exe")->isChecked());
    EXPECT_TRUE(name->text().isEmpty());

    EXPECT_FALSE(window.notices().isVisible());

    name->setText("B.exe");
    add->click();
    EXPECT_EQ(whitelist(), R"({"B.exe":"true","Launcher.exe":"true"})");
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_EQ(window.notices().text(), "Already in the White List: B.exe");

    const int writes = fp.files.writes;
    name->setText("   ");
    add->click();
    EXPECT_EQ(fp.files.writes, writes);
    EXPECT_TRUE(window.notices().isVisible());
    EXPECT_EQ(window.notices().text(), "Type a program name first");
}

TEST_F(ConfigurationsPageTest, TheAlertsRowEditsTheListInTheSettingsFile) {
    whitelist() = "{}";
    std::string& settings = fp.files.files["src/Configurations/settings.json"];
    settings = R"({"lowBatteryAlerts":[30,15],"mine":1})";
    std::vector<std::vector<int>> heard;
    ConfigurationsSources sources{[] { return std::vector<std::string>{}; },
                                  [] {},
                                  {},
                                  [&heard](std::vector<int> percents) { heard.push_back(std::move(percents)); }};
    page = buildConfigurationsPage(window, mainScreen, kTexts, fp.ports(), sources);
    window.setContent(page);
    window.notices().setTranslations(&kTexts);
    auto* field = child<QLineEdit>(page, "lowBatteryAlerts");
    auto* save = child<QPushButton>(page, "lowBatteryAlertsSave");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(field->text(), "30, 15");

    field->setText("5 20,10");
    save->click();
    EXPECT_EQ(field->text(), "20, 10, 5");
    EXPECT_NE(settings.find(R"("lowBatteryAlerts":[20,10,5])"), std::string::npos) << settings;
    EXPECT_NE(settings.find(R"("mine":1)"), std::string::npos) << "a key of another program is kept: " << settings;
    EXPECT_EQ(heard, (std::vector<std::vector<int>>{{20, 10, 5}}));
    EXPECT_EQ(window.notices().text(), "Alerts saved");

    const std::string before = settings;
    for (const char* wrong : {"ten", "0", "101", "12.5", "20;10"}) {
        field->setText(wrong);
        save->click();
        EXPECT_EQ(settings, before) << wrong;
        EXPECT_EQ(window.notices().text(), "Whole percentages only") << wrong;
    }
    EXPECT_EQ(heard.size(), 1u);

    field->setText("  ");
    save->click();
    EXPECT_NE(settings.find(R"("lowBatteryAlerts":[])"), std::string::npos) << "empty: no alert: " << settings;
}

TEST_F(ConfigurationsPageTest, OnlyANameThatIsNotRunningCanBeRemoved) {
    whitelist() = R"({"Gone.exe":"true","Game.exe":"true"})";
    openPage({"Game.exe"});
    box("Gone.exe")->clickRemove();
    EXPECT_EQ(whitelist(), R"({"Game.exe":"true"})");
    EXPECT_EQ(shownNames(), QStringList({"Game.exe"}));
    // Where a removable row has its button, a running one only toggles.
    box("Game.exe")->clickRemove();
    EXPECT_EQ(whitelist(), R"({"Game.exe":"false"})");
    EXPECT_EQ(shownNames(), QStringList({"Game.exe"}));
}

TEST_F(ConfigurationsPageTest, TheFilterNarrowsTheListAsTheUserTypes) {
    whitelist() = R"({"Discord.exe":"true","Game.exe":"false","MyGameLauncher.exe":"false","Steam.exe":"false"})";
    openPage({});
    auto* filter = child<QLineEdit>(page, "whitelistFilter");
    filter->setText("gam");
    EXPECT_EQ(shownNames(), QStringList({"Game.exe", "MyGameLauncher.exe"}));
    box("MyGameLauncher.exe")->click();
    EXPECT_EQ(whitelist(),
              R"({"Discord.exe":"true","Game.exe":"false","MyGameLauncher.exe":"true","Steam.exe":"false"})");
    filter->setText("");
    EXPECT_EQ(boxes().size(), 4);
}

// Contrast ratio of two colours as screens are judged for legibility: 1 (none) to 21.
double contrast(QColor a, QColor b) {
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ConfigurationsPageTest, TickBoxesStandOutFromTheList) {
    whitelist() = R"({"A.exe":"false","B.exe":"true"})";
    openPage({});
    const QImage unticked = indicator(box("A.exe"));
    const QImage ticked = indicator(box("B.exe"));
    const QRect row = box("A.exe")->rect();
    const QColor list = grab(this->list()->viewport()).pixelColor(row.left() + 2, row.top() + 1);
    // The edge of an empty box, and the fill of a ticked one, against the list behind.
    EXPECT_GE(contrast(unticked.pixelColor(0, unticked.height() / 2), list), 3.0);
    EXPECT_GE(contrast(ticked.pixelColor(ticked.width() / 2, 3), list), 3.0);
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
    page = Configurations_function(window, mainScreen, Services(window, fp.ports(), kTexts));
    window.setContent(page);
    EXPECT_EQ(whitelist(), R"({"Game.exe":"false"})");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text(), "Game.exe");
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

namespace quorvane::gui {
namespace {

using testing::FakeSignInEntry;

constexpr const char* kThisCopy = "/opt/quorvane/quorvane";

class BackgroundSwitches : public ConfigurationsPageTest {
protected:
    QCheckBox* keep() const { return child<QCheckBox>(page, "keepRunningInTray"); }
    QCheckBox* signInBox() const { return child<QCheckBox>(page, "startAtSignIn"); }
    void openWithSignIn() {
        ConfigurationsSources sources{[] { return std::vector<std::string>{}; }, [] {}};
        sources.signIn = &signIn;
        window.notices().setTranslations(&texts);
        page = buildConfigurationsPage(window, mainScreen, texts, fp.ports(), sources);
        window.setContent(page);
        window.show();
        waitUntil([&] { return page->isVisible(); });
    }
    // Answers the next question box with `button` once it is up.
    void answerNextQuestion(QMessageBox::StandardButton button) {
        polls = 0;
        answer = [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                if (++polls < 2000) QTimer::singleShot(10, &window, answer);
                return;
            }
            asked = box->text();
            box->button(button)->click();
        };
        QTimer::singleShot(0, &window, answer);
    }

    const TranslationTable texts{{{"tray keep running", "Keep running"},
                                  {"tray sign in", "Start at sign-in"},
                                  {"tray sign in other", "Start at sign-in (another copy: %1)"},
                                  {"tray sign in replace", "Replace %1?"},
                                  {"notice sign in", "Sign-in unchanged"},
                                  {"notice settings write", "Settings unsaved"}}};
    FakeSignInEntry entry;
    SignInSwitch signIn{entry, kThisCopy, texts};
    QString asked;
    std::function<void()> answer;
    int polls = 0;
};

TEST_F(BackgroundSwitches, KeepRunningInTrayShowsAndWritesTheSetting) {
    whitelist() = "{}";
    fp.files.files[kSettingsPath] = R"({"keepRunningInTray":true,"mine":1})";
    openWithSignIn();
    ASSERT_NE(keep(), nullptr);
    EXPECT_EQ(keep()->text(), "Keep running");
    EXPECT_TRUE(keep()->isChecked());
    keep()->click();
    EXPECT_FALSE(readSettings(fp.ports()).settings.keepRunningInTray);
    EXPECT_NE(fp.files.files[kSettingsPath].find(R"("mine":1)"), std::string::npos);

    // A write that fails leaves the box showing what the file holds.
    fp.files.unwritable[kSettingsPath] = "disk full";
    keep()->click();
    EXPECT_FALSE(keep()->isChecked());
    EXPECT_TRUE(waitUntil([&] { return window.notices().text().startsWith("Settings unsaved"); }));
}

struct SignInCase {
    const char* what;
    std::optional<std::string> started;
    Qt::CheckState shown;
    QString caption;
    // After one tap (a replacement answered Yes).
    std::optional<std::string> afterTap;
};

TEST_F(BackgroundSwitches, StartAtSignInShowsTheEntryAndEachTapChangesIt) {
    const SignInCase cases[] = {
        {"no entry", std::nullopt, Qt::Unchecked, "Start at sign-in", kThisCopy},
        {"this copy", kThisCopy, Qt::Checked, "Start at sign-in", std::nullopt},
        {"another copy", "/home/ana/old/quorvane", Qt::PartiallyChecked,
         "Start at sign-in (another copy: /home/ana/old/quorvane)", kThisCopy},
    };
    whitelist() = "{}";
    for (const auto& c : cases) {
        entry.started = c.started;
        openWithSignIn();
        ASSERT_NE(signInBox(), nullptr) << c.what;
        EXPECT_EQ(signInBox()->checkState(), c.shown) << c.what;
        EXPECT_EQ(signInBox()->text(), c.caption) << c.what;
        if (c.shown == Qt::PartiallyChecked) answerNextQuestion(QMessageBox::Yes);
        signInBox()->click();
        EXPECT_EQ(entry.started, c.afterTap) << c.what;
        EXPECT_EQ(signInBox()->checkState(), c.afterTap ? Qt::Checked : Qt::Unchecked) << c.what;
    }
}

TEST_F(BackgroundSwitches, AnotherCopysEntryStaysUnlessTheUserAgrees) {
    whitelist() = "{}";
    entry.started = "/home/ana/old/quorvane";
    openWithSignIn();
    answerNextQuestion(QMessageBox::No);
    signInBox()->click();
    EXPECT_EQ(asked, "Replace /home/ana/old/quorvane?");
    EXPECT_EQ(entry.started, "/home/ana/old/quorvane");
    EXPECT_EQ(entry.writes, 0);
    EXPECT_EQ(signInBox()->checkState(), Qt::PartiallyChecked);
}

TEST_F(BackgroundSwitches, AnEntryThatCannotBeChangedSaysWhy) {
    whitelist() = "{}";
    entry.readFailure = "/home/ana/.config/autostart/io.github.quorvane.Quorvane.desktop: no program to start";
    openWithSignIn();
    EXPECT_EQ(signInBox()->checkState(), Qt::Unchecked);
    signInBox()->click();
    EXPECT_EQ(entry.writes + entry.removals, 0) << "an entry it cannot read is left as it is";
    EXPECT_TRUE(waitUntil([&] { return window.notices().text().startsWith("Sign-in unchanged"); }));

    entry.readFailure.reset();
    entry.writeFailure = "permission denied";
    signInBox()->click();
    EXPECT_EQ(signInBox()->checkState(), Qt::Unchecked);
}

// The page's column is full: the switches' row and the language selector below it stay
// inside the window in every language shipped.
TEST_F(BackgroundSwitches, TheRowFitsTheWindowInEveryLanguage) {
    whitelist() = "{}";
    for (const char* code : {"pt", "en", "es"}) {
        std::ifstream file(std::string(QUORVANE_SOURCE_DIR) + "/src/Translations/" + code + ".json");
        std::stringstream content;
        content << file.rdbuf();
        const TranslationTable shipped = parseTranslationFile(content.str()).table;
        SignInSwitch shippedSwitch(entry, kThisCopy, shipped);
        ConfigurationsSources sources{[] { return std::vector<std::string>{}; }, [] {}};
        sources.signIn = &shippedSwitch;
        page = buildConfigurationsPage(window, mainScreen, shipped, fp.ports(), sources);
        window.setContent(page);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); })) << code;
        QApplication::processEvents();
        for (const char* name : {"keepRunningInTray", "startAtSignIn"}) {
            auto* box = child<QCheckBox>(page, name);
            ASSERT_NE(box, nullptr) << code << " " << name;
            EXPECT_LE(positionIn(box, &window).x() + box->width(), window.width()) << code << " " << name;
            EXPECT_GE(box->width(), box->sizeHint().width()) << code << " " << name << ": caption cut";
        }
        const QWidget* last = child(page, "LanguageSelection");
        EXPECT_LE(positionIn(last, &window).y() + last->height(), window.height()) << code;
    }
}

}  // namespace
}  // namespace quorvane::gui
