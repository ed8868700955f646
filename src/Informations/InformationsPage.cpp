/*
 * Builds the help page from a fixed table in which each row pairs a translation key with the look
 * and absolute position of its text. Informations_function walks the table once, looks each text
 * up in the given translations, places it in a free container and adds that container to the page
 * after the back button. Two values are worked out on the way: a shift for the one line that
 * follows the red prefix, and the lowest edge reached, which becomes the container's minimum
 * height.
 */
#include "Informations/InformationsPage.hpp"

#include "Gui/Page.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

// Rows fill these fields by position, so a reordered or inserted field changes the meaning of the
// whole table.
struct HelpLine {
    const char* objectName;
    const char* key;
    QColor colour;
    int size;
    bool bold;
    QPoint position;
};

// The colours stand before kHelpLines because its rows copy them during start-up, and
// initialization within a file follows the order of definition.
const QColor kWhite = rgba(255, 255, 255);
const QColor kGreen = rgba(20, 200, 110);
const QColor kRed = rgba(255, 0, 0);

// Lines in drawing order; the warning text's x is shifted by warningOffset().
const HelpLine kHelpLines[] = {
    {"textHelpTittle", "helpTitle", kGreen, 20, true, {10, 0}},
    {"TextHelp1", "overlayTip", kWhite, 16, false, {20, 40}},
    {"TextHelp2", "attention", kRed, 16, false, {20, 73}},
    {"TextHelp2_2", "whitelistTip", kWhite, 16, false, {110, 73}},
    {"TextHelp2_3", "openGame", kWhite, 14, false, {150, 98}},
    {"TextHelp2_5", "whitelistConfig", kWhite, 14, false, {150, 118}},
    {"TextHelp2_6", "checkApps", kWhite, 14, false, {150, 138}},
    {"TextHelp2_7", "enjoyGame", kWhite, 14, false, {150, 158}},
    {"TextHelp3", "reopenTip", kWhite, 16, false, {20, 190}},
    {"TextHelp3_1", "reopenAll", kWhite, 16, false, {20, 210}},
    {"TextHelp4", "closedProcess", kWhite, 16, false, {20, 242}},
    {"TextHelp5", "optimizeSavedTip", kWhite, 16, false, {20, 264}},
    {"textInformationTittle", "infoTitle", kGreen, 20, true, {10, 300}},
    {"textInformation1", "batteryLife", kWhite, 16, false, {20, 340}},
    {"textInformation1_2", "batteryCapacity", kWhite, 16, false, {20, 360}},
    {"textInformation1_3", "quorvaneTip", kWhite, 16, false, {20, 380}},
    {"textInformation2", "batteryTips", kWhite, 16, false, {20, 410}},
    {"textInformation2_1", "avoidDischarge", kWhite, 14, false, {150, 435}},
    {"textInformation2_2", "avoidFullCycle", kWhite, 14, false, {150, 455}},
    {"textInformation2_3", "unplugTip", kWhite, 14, false, {150, 475}},
    {"textInformation2_4", "storageTip", kWhite, 14, false, {150, 495}},
    {"textInformation2_4_1", "storePlace", kWhite, 14, false, {150, 515}},
    {"textInformation2_5", "avoidHeat", kWhite, 14, false, {150, 535}},
    // What the features beyond optimizing do and where they are.
    {"textFeatures1", "gamesTip", kWhite, 16, false, {20, 565}},
    {"textFeatures2", "alertsTip", kWhite, 16, false, {20, 585}},
    {"textFeatures3", "averageTip", kWhite, 16, false, {20, 605}},
};

}  // namespace

// The match is byte for byte, trailing space included, so a reworded translation gets 0. The two
// escapes are the UTF-8 bytes of the accented capital O.
int warningOffset(std::string_view attentionText) {
    return attentionText == "- ATTENTION: " || attentionText == "- ATENCI\xC3\x93N: " ? 20 : 0;
}

QWidget* Informations_function(AppWindow& myWindow, QWidget* previousContent, const Services& services) {
    const TranslationTable& resourceLanguage = services.texts;
    PageBuilder page(myWindow);
    page.root()->setObjectName("informationContent");
    page.addBackButton("Voltar", previousContent)->setObjectName("backButton");

    auto* content = new QWidget;
    content->setObjectName("content");
    const int xAxys = warningOffset(resourceLanguage.text("attention"));
    int lowestEdge = 0;
    for (const auto& line : kHelpLines) {
        QPoint position = line.position;
        // Compared as text, since == on two char pointers would compare addresses. With an offset
        // of 20 the line starts at x = 130 instead of 110.
        if (std::string_view(line.key) == "whitelistTip") position.rx() += xAxys;
        auto* text = makeText(content, qs(resourceLanguage.text(line.key)), line.colour, line.size, line.bold,
                              position);
        text->setObjectName(line.objectName);
        // The label already has its final size here: one at y = 605 that is 20 high moves the edge
        // to 625.
        lowestEdge = std::max(lowestEdge, position.y() + text->height());
    }
    // A free container asks for no space of its own; reserve the lines' height so the
    // column does not squeeze it.
    content->setMinimumHeight(lowestEdge);
    page.add(content);
    return page.finish();
}

}  // namespace quorvane::gui
