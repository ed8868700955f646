/*
 * Opens the help page through the main screen's own button and checks where its labels stand, what
 * they say and how the back button leaves it. Tests on the page first call build with a table of
 * texts, then open, and then look widgets up by object name. kLines holds the expected places and
 * is shared by the placement test and the empty-table test, while the parameterized cases change
 * just the warning prefix. The closing test calls gui::warningOffset directly and needs no window.
 */
#include <QPushButton>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Gui/WindowGeometry.hpp"
#include "Informations/InformationsPage.hpp"
#include "support/MainScreenFixture.hpp"

namespace quorvane::testing {
namespace {

struct Line {
    const char* objectName;
    // For TextHelp2_2 the table holds the x without a warning offset, 110. The placement test
    // replaces it with the x of its case.
    QPoint position;
};
// Positions inside the page's content container.
const Line kLines[] = {
    {"textHelpTittle", {10, 0}},
    {"TextHelp1", {20, 40}},
    {"TextHelp2", {20, 73}},
    {"TextHelp2_2", {110, 73}},
    {"TextHelp2_3", {150, 98}},
    {"TextHelp2_5", {150, 118}},
    {"TextHelp2_6", {150, 138}},
    {"TextHelp2_7", {150, 158}},
    {"TextHelp3", {20, 190}},
    {"TextHelp3_1", {20, 210}},
    {"TextHelp4", {20, 242}},
    {"textInformationTittle", {10, 300}},
    {"textInformation1", {20, 340}},
    {"textInformation1_2", {20, 360}},
    {"textInformation1_3", {20, 380}},
    {"textInformation2", {20, 410}},
    {"textInformation2_1", {150, 435}},
    {"textInformation2_2", {150, 455}},
    {"textInformation2_3", {150, 475}},
    {"textInformation2_4", {150, 495}},
    {"textInformation2_4_1", {150, 515}},
    {"textInformation2_5", {150, 535}},
};

class HelpPage : public MainScreenFixture {
protected:
    // Needs a window from build. Pending events are run before content() is read, so a page change
    // or a layout that the click has queued is done by the time the caller measures positions.
    QWidget* open() {
        button("button_informations")->click();
        QApplication::processEvents();
        return window->content();
    }
};

struct WarningCase {
    const char* name;
    const char* attention;
    // Expected x of TextHelp2_2, the label that follows the warning on the same row: 130 when the
    // prefix is one that warningOffset knows (110 + 20), otherwise 110.
    int whitelistTipX;
};

class HelpPageWarning : public HelpPage, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(HelpPageWarning, PlacesTheTwentyTwoLines) {
    build({{"attention", GetParam().attention}, {"helpTitle", "Help"}, {"avoidHeat", "Keep it cool"}});
    QWidget* page = open();
    ASSERT_EQ(page->objectName(), "informationContent");
    QWidget* content = child(page, "content");
    ASSERT_NE(content, nullptr);
    for (const auto& line : kLines) {
        auto* text = child<QLabel>(content, line.objectName);
        ASSERT_NE(text, nullptr) << line.objectName;
        QPoint expected = line.position;
        // Just this label moves with the prefix; the other lines must stay at their table
        // positions in each case, even with an empty prefix.
        if (std::string_view(line.objectName) == "TextHelp2_2") expected.setX(GetParam().whitelistTipX);
        EXPECT_EQ(text->pos(), expected) << line.objectName;
    }
    EXPECT_EQ(child<QLabel>(content, "textHelpTittle")->text(), "Help");
    EXPECT_EQ(child<QLabel>(content, "textInformation2_5")->text(), "Keep it cool");
    // The Spanish prefix holds the two bytes C3 93 for one letter, so the expected text has to be
    // decoded as UTF-8 to match the label.
    EXPECT_EQ(child<QLabel>(content, "TextHelp2")->text(), QString::fromUtf8(GetParam().attention));
}

// The name of a case becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores. The 110 cases differ from a known prefix by a blank, by letter case or
// by an accent.
INSTANTIATE_TEST_SUITE_P(Prefixes, HelpPageWarning,
                         ::testing::Values(WarningCase{"english", "- ATTENTION: ", 130},
                                           WarningCase{"spanish", "- ATENCI\xC3\x93N: ", 130},
                                           WarningCase{"no_trailing_blank", "- ATTENTION:", 110},
                                           WarningCase{"lower_case", "- attention: ", 110},
                                           WarningCase{"spanish_without_accent", "- ATENCION: ", 110},
                                           WarningCase{"empty", "", 110}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A translation file of the source tree, as shipped.
std::unordered_map<std::string, std::string> shippedTexts(const char* code) {
    std::ifstream file(std::string(QUORVANE_SOURCE_DIR) + "/src/Translations/" + code + ".json");
    std::stringstream content;
    content << file.rdbuf();
    std::unordered_map<std::string, std::string> texts;
    // A file that could not be opened leaves the content empty, and parsing an empty text throws,
    // so a missing translation fails the test instead of giving an empty table.
    const nlohmann::json parsed = nlohmann::json::parse(content.str());
    // get throws on a value that is not a string, so the file has to be a flat table of texts.
    for (const auto& [key, text] : parsed.items()) texts[key] = text.get<std::string>();
    return texts;
}

// The lines on games and sessions, alerts, the averaged time, the draining warning and
// what Optimize saved: in every language each is there, inside the page, above the
// notice line's strip, and clear of the lines around it.
TEST_F(HelpPage, TheFeatureLinesFitThePageInEveryLanguage) {
    const char* const added[] = {"TextHelp5", "textFeatures1", "textFeatures2", "textFeatures3"};
    for (const char* code : {"pt", "en", "es"}) {
        build(shippedTexts(code));
        QWidget* page = open();
        saveScreenshot(window.get(), std::string("help-") + code);
        QWidget* content = child(page, "content");
        std::vector<QRect> drawn;
        for (auto* label : content->findChildren<QLabel*>()) {
            // The width is measured from the text, not taken from the label. Text longer than its
            // label then counts with its real length, and the unused part of a wide label does not
            // count as drawn.
            const QRect inPage(positionIn(label, page),
                               QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
            EXPECT_LE(inPage.right(), page->width()) << code << " " << label->objectName().toStdString();
            EXPECT_LE(inPage.bottom(), page->height() - gui::kNoticeLineHeight)
                << code << " " << label->objectName().toStdString();
            // Labels without text draw nothing and could only cause false collisions, so they stay
            // out of the comparison.
            if (!label->text().isEmpty()) drawn.push_back(inPage);
        }
        for (const char* name : added) {
            auto* label = child<QLabel>(content, name);
            ASSERT_NE(label, nullptr) << name;
            EXPECT_FALSE(label->text().isEmpty()) << code << " " << name;
            // The added line is compared with its whole label box, which is stricter than the text
            // width used for the others.
            const QRect mine(positionIn(label, page), label->size());
            // The list also holds the added line itself, with a different width, so it is
            // recognised by its top left corner and skipped.
            for (const QRect& other : drawn)
                if (other.topLeft() != mine.topLeft()) {
                    // Two pixels are cut from the top and bottom of both boxes, because line boxes
                    // may touch without their glyphs doing so. A box on rows 0 to 19 and one
                    // starting at row 16 become 2 to 17 and 18 onward, which passes; a start at
                    // row 15 fails.
                    EXPECT_FALSE(other.adjusted(0, 2, 0, -2).intersects(mine.adjusted(0, 2, 0, -2)))
                        << code << " " << name;
                }
        }
        child<QPushButton>(page, "backButton")->click();
        QApplication::processEvents();
    }
}

TEST_F(HelpPage, EmptyTableShowsOnlyTheBackButton) {
    build({});
    QWidget* page = open();
    auto* back = child<QPushButton>(page, "backButton");
    ASSERT_NE(back, nullptr);
    // The table is empty, so this is the caption the button has without any translation.
    EXPECT_EQ(back->text(), "Voltar");
    EXPECT_EQ(back->width(), page->width()) << "the column gives the back button the full width";
    for (const auto& line : kLines) EXPECT_EQ(child<QLabel>(page, line.objectName)->text(), "") << line.objectName;
    QWidget* content = child(page, "content");
    // The right side is the button's last pixel row: for a button at y 0 with height 40 it is 39,
    // so the content must start at 40 or lower down.
    EXPECT_GT(positionIn(content, page).y(), positionIn(back, page).y() + back->height() - 1);
}

TEST_F(HelpPage, BackPutsTheSameMainScreenBackEachTime) {
    build({{"info", "info"}});
    // The second round shows that the first trip neither destroyed nor replaced the main screen:
    // it is hidden while the page is open and the same object comes back.
    for (int round = 0; round < 2; ++round) {
        QWidget* page = open();
        ASSERT_NE(page, mainScreen);
        EXPECT_FALSE(mainScreen->isVisible());
        child<QPushButton>(page, "backButton")->click();
        QApplication::processEvents();
        EXPECT_EQ(window->content(), mainScreen) << "round " << round;
        EXPECT_TRUE(mainScreen->isVisible());
    }
}

TEST(WarningOffset, MatchesOnlyTheTwoWholePrefixes) {
    EXPECT_EQ(gui::warningOffset("- ATTENTION: "), 20);
    EXPECT_EQ(gui::warningOffset("- ATENCI\xC3\x93N: "), 20);
    // The whole text must be equal to a prefix. Text after it or a blank before it gives 0, so the
    // next label is not shifted.
    EXPECT_EQ(gui::warningOffset("- ATTENTION: x"), 0);
    EXPECT_EQ(gui::warningOffset(" - ATTENTION: "), 0);
}

}  // namespace
}  // namespace quorvane::testing
