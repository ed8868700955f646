/*
 * Builds the main screen from a table of texts and checks its size, the stacking and places of its
 * pieces, the button captions, the title and the dragon picture. The files a test wants the screen
 * to find are put into the fixture's fake platform before build, since the picture is already in
 * place when build returns. Positions are given relative to the main screen, and kMargin is added
 * to compare them with the window or with a grabbed image of it. kButtons is shared by the tests
 * on places, captions and the missing picture.
 */
#include <QFile>
#include <QPushButton>

#include "support/MainScreenFixture.hpp"
#include "Gui/PiecedPicture.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::testing {
namespace {

constexpr int kMargin = gui::AppWindow::kContentMargin;

// Each value equals its key, so the caption on a button also tells which key it was read from.
const std::unordered_map<std::string, std::string> kEnglish = {
    {"advanced info", "advanced info"}, {"start overlay", "start overlay"},   {"reopen", "reopen"},
    {"optimize", "optimize"},           {"configurations", "configurations"}, {"info", "info"},
};

struct ButtonPlace {
    const char* name;
    const char* caption;
    // Relative to the main screen, not to the button's container. The container stands at (0,
    // 200), so a button at y 400 here is 200 pixels down inside it.
    QPoint onScreen;
};
const ButtonPlace kButtons[] = {
    {"button_advancedInfo", "advanced info", {630, 400}},    {"button_startOverlay", "start overlay", {900, 400}},
    {"button_reopenProcess", "reopen", {900, 480}},          {"button_optimization", "optimize", {630, 480}},
    {"button_configurations", "configurations", {630, 560}}, {"button_informations", "info", {900, 560}},
};

using MainWindow = MainScreenFixture;

TEST_F(MainWindow, IsAFixed1200By700WindowTitledQuorvane) {
    build(kEnglish);
    EXPECT_EQ(window->windowTitle(), "Quorvane");
    EXPECT_EQ(window->size(), QSize(1200, 700));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), QSize(1200, 700));
    EXPECT_EQ(window->maximumSize(), QSize(1200, 700));
    EXPECT_EQ(window->content(), mainScreen);
}

TEST_F(MainWindow, StacksTheSevenPiecesInDrawingOrder) {
    build(kEnglish);
    QStringList order;
    // Qt keeps the child widgets in stacking order, the later ones drawn over the earlier, so the
    // list shows what covers what. Children that are not widgets, such as a layout, are left out.
    for (QObject* piece : mainScreen->children())
        if (piece->isWidgetType()) order << piece->objectName();
    EXPECT_EQ(order, QStringList({"background", "liquidImage", "energyBallContent", "dragon", "batteryContent",
                                  "buttonsContent", "quorvaneLabelContent"}));
    EXPECT_EQ(child(window.get(), "energyBallContent")->pos(), QPoint(150, 0));
    EXPECT_EQ(child(window.get(), "batteryContent")->pos(), QPoint(100, 0));
    EXPECT_EQ(child(window.get(), "buttonsContent")->pos(), QPoint(0, 200));
    // The picture starts outside the screen, so of its 750 columns the first 70 are cut off, and
    // it reaches to x 679.
    EXPECT_EQ(child(window.get(), "dragon")->geometry(), QRect(-70, -50, 750, 750));
}

TEST_F(MainWindow, ButtonsSitInTwoColumnsWithTheirCaptions) {
    build(kEnglish);
    for (const auto& place : kButtons) {
        QPushButton* b = button(place.name);
        ASSERT_NE(b, nullptr) << place.name;
        EXPECT_EQ(positionIn(b, mainScreen), place.onScreen) << place.name;
        EXPECT_EQ(positionIn(b, window.get()), place.onScreen + QPoint(kMargin, kMargin)) << place.name;
        EXPECT_EQ(b->size(), QSize(250, 50)) << place.name;
        EXPECT_EQ(b->text(), place.caption) << place.name;
    }
}

// Qt reads a lone '&' as a shortcut marker: it would hide the character and bind Alt+key.
TEST_F(MainWindow, CaptionsShowAnAmpersandAsWritten) {
    // Each ampersand has to be doubled, also where the text already holds two: "&&" becomes
    // "&&&&", which Qt draws as "&&". Left as it is, "R&D" would show as "RD" and bind Alt+D.
    build({{"optimize", "Optimize & play"}, {"reopen", "R&D"}, {"info", "&&"}});
    for (const char* name : {"button_optimization", "button_reopenProcess", "button_informations"}) {
        QPushButton* b = button(name);
        EXPECT_TRUE(b->shortcut().isEmpty()) << name << " took a shortcut from " << b->text().toStdString();
    }
    EXPECT_EQ(button("button_optimization")->text(), "Optimize && play");
    EXPECT_EQ(button("button_informations")->text(), "&&&&");
}

TEST_F(MainWindow, EmptyTableGivesEmptyCaptionsButKeepsTheTitle) {
    build({});
    for (const auto& place : kButtons) EXPECT_EQ(button(place.name)->text(), "") << place.name;
    auto* title = child<QLabel>(window.get(), "quorvaneLabel");
    ASSERT_NE(title, nullptr);
    // The title does not depend on the table, unlike the six captions.
    EXPECT_EQ(title->text(), "Quorvane");
}

// Looks for one exact match. Smoothed glyph edges have mixed colours, but the inside of a thick
// stroke has the pure one. right() and bottom() are the last pixels of the area, hence the <= in
// both loops; the area must lie inside the image.
bool hasColourIn(const QImage& image, QRect area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

TEST_F(MainWindow, ShowsTheGreenTitleOnTheDarkBackground) {
    build(kEnglish);
    QImage shot = grab(window.get());
    const QColor background(11, 16, 24);
    // The four outermost corners, and a point on the left edge halfway down.
    for (QPoint corner : {QPoint(0, 0), QPoint(1199, 0), QPoint(0, 699), QPoint(1199, 699), QPoint(2, 350)})
        EXPECT_EQ(shot.pixelColor(corner), background) << corner.x() << "," << corner.y();
    // The title's glyphs start near (450, 10) of the content.
    EXPECT_TRUE(hasColourIn(shot, QRect(450 + kMargin, 10 + kMargin, 200, 50), QColor(20, 200, 110)));
    // The strip to the left ends 10 pixels before the title's x, so green found there would mean
    // that the title is out of place.
    EXPECT_FALSE(hasColourIn(shot, QRect(kMargin, 10 + kMargin, 440, 50), QColor(20, 200, 110)));
}

// The shipped picture's bytes, as the data tree holds them.
std::string shippedPicture() {
    QFile file(QUORVANE_SOURCE_DIR "/assets/Dragon.png");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Only the showing part of the picture is kept: it is drawn exactly where, and as, the
// whole picture would be.
TEST_F(MainWindow, DrawsTheKeptPartWhereTheWholePictureWouldBe) {
    // Has to be in the fake files before build, which loads the picture.
    fp.files.files["assets/Dragon.png"] = shippedPicture();
    build(kEnglish);
    auto* dragon = child<gui::PiecedPicture>(window.get(), "dragon");
    ASSERT_TRUE(dragon->showsPicture());
    // The showing part is 564 x 571 pixels; its see-through gaps are not kept.
    EXPECT_LT(dragon->keptBytes(), 564 * 571 * 4 / 2);
    QImage whole;
    ASSERT_TRUE(whole.loadFromData(QByteArray::fromStdString(fp.files.files["assets/Dragon.png"])));
    // The yardstick is a plain label of the same size that draws the whole decoded picture, with
    // its clear edges and gaps.
    QLabel reference;
    reference.resize(dragon->size());
    reference.setScaledContents(true);
    reference.setAttribute(Qt::WA_TranslucentBackground);
    reference.setPixmap(QPixmap::fromImage(whole));
    auto drawn = [](QWidget& label) {
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Rendered without the window background, so pixels that the picture leaves clear stay
        // transparent in both images and are compared too.
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    EXPECT_EQ(drawn(*dragon), drawn(reference));
}

TEST_F(MainWindow, MissingPictureLeavesEverythingElseAsItWas) {
    QImage withPicture, withoutPicture;
    fp.files.files["assets/Dragon.png"] = shippedPicture();
    build(kEnglish);
    ASSERT_TRUE(child<gui::PiecedPicture>(window.get(), "dragon")->showsPicture());
    withPicture = grab(window.get());
    // Called by hand so that build can make a new window. GoogleTest calls it once more at the end
    // of the test, so the fixture's TearDown has to bear repeated calls. The grabbed image is a
    // copy and outlives the window.
    TearDown();
    // Missing, or refused by the read (a pipe, a device, a huge file).
    for (auto refused :
         {std::optional<std::string>(), std::optional<std::string>("read assets/Dragon.png: not a regular file")}) {
        // The first round has no entry at all, as for a missing file; the second adds a read error
        // for the same path. Both must end in the same screen without a picture.
        fp.files.files.erase("assets/Dragon.png");
        if (refused) fp.files.unreadable["assets/Dragon.png"] = *refused;
        build(kEnglish);
        EXPECT_FALSE(child<gui::PiecedPicture>(window.get(), "dragon")->showsPicture());
        for (const auto& place : kButtons) EXPECT_EQ(button(place.name)->text(), place.caption);
        withoutPicture = grab(window.get());
        TearDown();
    }
    // Right of x 690 of the picture (which stands at -70) the picture is transparent:
    // panel and buttons look the same with or without it.
    const int pictureRightPart = 690 - 70 + kMargin;
    // Starts at x 620 of the content, 10 pixels before the left button column, so both columns lie
    // inside the compared area.
    QRect right(pictureRightPart, 0, 1200 - pictureRightPart, 700);
    EXPECT_EQ(withPicture.copy(right), withoutPicture.copy(right));
}

}  // namespace
}  // namespace quorvane::testing
