/*
 * Builds the main screen as one free-placed widget tree and ties its buttons to pages and
 * features. The constructor makes the parts, stacks them under one root and hands that root to the
 * window, while the page buttons later swap the window's content and give each page the root as
 * the screen to return to. The overlay toggle, the game watch and the saving object are shared
 * between the button handlers and the public methods, so a tap and an outside call such as
 * toggleOverlay() act on the same state. They exist only once construction is done, and closing()
 * relies on them.
 */
#include "MainScreen.hpp"

#include "MainScreenLayout.hpp"

#include <QLabel>

#include <cmath>

#include "BatteryInfo/BatteryInfoPage.hpp"
#include "Common/LoggedStop.hpp"
#include "Configurations/ConfigurationsPage.hpp"
#include "Contents/BatteryMainContent/BatteryContent.hpp"
#include "Contents/EnergyBallMainContent/EnergyBallContent.hpp"
#include "Contents/Overlay/OverlayToggleWidget.hpp"
#include "GameSessions/GameWatchWidget.hpp"
#include "Informations/InformationsPage.hpp"
#include "LiquidBattery/LiquidBatteryView.hpp"
#include "Optmizer/OptimizeDialogs.hpp"
#include "Reopen/Reopen.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/PiecedPicture.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

constexpr QSize kContentSize{AppWindow::kWidth - 2 * AppWindow::kContentMargin,
                             AppWindow::kHeight - 2 * AppWindow::kContentMargin};

// A free container moved to `offset`, reaching to the content's far corner so nothing
// it holds is cut before the window's edge.
QWidget* placeFree(QWidget* container, QWidget* root, QPoint offset, bool passesClicks) {
    // Reparenting puts the container on top of the root's earlier children, so the order of the
    // placeFree calls is the stacking order.
    container->setParent(root);
    // The size shrinks by the offset: a container moved 100 to the right is 100 narrower, and its
    // right edge stays on the content's.
    container->setGeometry(QRect(offset, kContentSize - QSize(offset.x(), offset.y())));
    if (passesClicks) container->setAttribute(Qt::WA_TransparentForMouseEvents);
    return container;
}

QLabel* makeDragon(QWidget* root, const Platform& platform, MainPicture& picture) {
    auto* dragon = new PiecedPicture(root);
    dragon->setObjectName("dragon");
    dragon->setGeometry(-70, -50, 750, 750);
    dragon->setScaledContents(true);
    dragon->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragon->setAttribute(Qt::WA_TranslucentBackground);
    PictureRead read = picture.take(platform);
    // A picture that cannot be read leaves the label empty and the screen is still built.
    if (read.image.isNull()) {
        qWarning("Could not load the picture %s: %s", kMainPicturePath, read.problem.c_str());
    } else {
        // Only the part that shows is kept, drawn where it stands in the whole picture.
        const double across = dragon->width() / static_cast<double>(read.fullSize.width());
        const double down = dragon->height() / static_cast<double>(read.fullSize.height());
        const QRect& kept = read.kept;
        // The margins stand for the trimmed edges, scaled to the label. With a full width of 1500
        // the scale is 750 / 1500 = 0.5, so a kept part starting at column 200 gets a left margin
        // of 100. QRect::right() is the last column inside the rectangle, hence the extra 1: a
        // kept part ending at column 1299 leaves 1500 - 1 - 1299 = 200 columns, again a margin of
        // 100.
        dragon->setContentsMargins(static_cast<int>(std::lround(kept.left() * across)),
                                   static_cast<int>(std::lround(kept.top() * down)),
                                   static_cast<int>(std::lround((read.fullSize.width() - 1 - kept.right()) * across)),
                                   static_cast<int>(std::lround((read.fullSize.height() - 1 - kept.bottom()) * down)));
        dragon->setPicture(std::move(read.pieces));
    }
    return dragon;
}

QPushButton* makeButton(QWidget* parent, const char* name, const std::string& caption,
                        const mainscreen::ButtonPlace& place) {
    auto* button = new QPushButton(literalCaption(caption), parent);
    button->setObjectName(name);
    // The place counts from the buttons' container, not the content: y 200 here shows at 400 once
    // the container is placed at kButtonsTop.
    button->setGeometry(place.x, place.y, mainscreen::kButtonWidth, mainscreen::kButtonHeight);
    return button;
}

// A tap opens the page `open` builds over `mainScreen`.
template <typename Opener>
void connectPage(QPushButton* button, AppWindow& window, QWidget* mainScreen, Opener open) {
    // The page is built anew on each tap, and a null page leaves the current content up. The
    // button is the connection's context, so the handler goes with it; the window is held by
    // reference and must outlive it.
    QObject::connect(button, &QPushButton::clicked, button, [&window, mainScreen, open = std::move(open)] {
        QWidget* page = open(window, mainScreen);
        if (page != nullptr) window.setContent(page);
    });
}

QWidget* buildTitle() {
    auto* container = new QWidget;
    container->setObjectName("quorvaneLabelContent");
    auto* title = makeText(container, "Quorvane", rgba(20, 200, 110), 35, true,
                           {mainscreen::kTitleX, mainscreen::kTitleY});
    title->setObjectName("quorvaneLabel");
    return container;
}

}  // namespace

MainScreen::MainScreen(const Services& services, PanelListener panelReadings, MainPicture picture)
    : services_(services) {
    auto* root = makeFreeContainer(nullptr);
    root->setObjectName("mainContent");
    root->resize(kContentSize);

    // Made first, so it lies beneath everything else; it starts 5 outside the root's corner, which
    // leaves no uncovered strip there.
    auto* background = makeRectangle(root, {-5, -5}, {1205, 705}, backgroundColor());
    background->setObjectName("background");

    // Built in start-up's order, stacked in drawing order below.
    QWidget* title = buildTitle();
    // Both root_ and saving_ must be set before buildButtons(), whose handlers copy these
    // pointers: set later, the pages would be given null.
    root_ = root;
    saving_ = new OptimizeSaving(root);
    QWidget* buttons = buildButtons();
    QWidget* ring = EnergyBallContent(backgroundColor());
    ring->setObjectName("energyBallContent");
    QWidget* panel = BatteryContent(services.platform, services.stop, services.texts, services.history,
                                    services.notices(), services.watch, services.desktopNotices,
                                    std::move(panelReadings));
    panel->setObjectName("batteryContent");
    QWidget* gauge = LiquidBattery_function(services.platform, services.stop);
    gauge->setObjectName("liquidImage");

    // From here the order runs from the bottom layer to the top. The title's container covers the
    // whole content and lies above the buttons, so it has to let clicks through or no button could
    // be pressed. Only the buttons' container takes them.
    placeFree(gauge, root, {0, 0}, true);
    placeFree(ring, root, {150, 0}, true);
    // Created straight under the root, so its place among these calls sets its layer too: above
    // the ring, below the panel.
    makeDragon(root, services.platform, picture);
    placeFree(panel, root, {mainscreen::kPanelLeft, 0}, true);
    placeFree(buttons, root, {0, mainscreen::kButtonsTop}, false);
    placeFree(title, root, {0, 0}, true);

    services.window.setContent(root);
}

QWidget* MainScreen::buildButtons() {
    auto* buttons = new QWidget;
    buttons->setObjectName("buttonsContent");
    const auto& t = services_.texts;

    auto* advanced = makeButton(buttons, "button_advancedInfo", t.text("advanced info"), mainscreen::kAdvancedInfo);
    auto* overlay = makeButton(buttons, "button_startOverlay", t.text("start overlay"), mainscreen::kStartOverlay);
    overlay_ = new OverlayToggle(services_, overlay);
    // The game watch takes the toggle's starts and time field, so the toggle has to be made first.
    games_ = new GameWatch(services_, overlay, overlay_->starts(), overlay_->timeField());
    auto* reopen = makeButton(buttons, "button_reopenProcess", t.text("reopen"), mainscreen::kReopen);
    auto* optimize = makeButton(buttons, "button_optimization", t.text("optimize"), mainscreen::kOptimize);
    auto* configurations = makeButton(buttons, "button_configurations", t.text("configurations"),
                                      mainscreen::kConfigurations);
    auto* informations = makeButton(buttons, "button_informations", t.text("info"), mainscreen::kInformations);

    // The handlers refer to the Services object given to the constructor, not to this local name,
    // so they stay valid after the function returns.
    const Services& services = services_;
    connectPage(advanced, services.window, root_, [&services, saving = saving_](AppWindow& window, QWidget* previous) {
        // Asked at the tap, so the page gets what was last said by then, not at start-up.
        return Battery_info(window, previous, services, saving->lastSaid());
    });
    QObject::connect(reopen, &QPushButton::clicked, reopen, [this] { this->reopen(); });
    QObject::connect(optimize, &QPushButton::clicked, optimize, [this] { this->optimize(); });
    connectPage(configurations, services.window, root_,
                [&services, games = games_](AppWindow& window, QWidget* previous) {
                    return Configurations_function(window, previous, services, [games] { games->reloadGames(); });
                });
    connectPage(informations, services.window, root_, [&services](AppWindow& window, QWidget* previous) {
        return Informations_function(window, previous, services);
    });
    return buttons;
}

void MainScreen::closing() {
    games_->recordAtClose();
    overlay_->stopAtExit();
}

void MainScreen::optimize() { showOptimizeDialog(services_, *saving_); }

void MainScreen::reopen() {
    ReopenOutcome outcome;
    // An error is passed on first, then the outcome the call filled in is turned into the notice.
    if (auto error = Reopen_function(services_.platform, &outcome)) loggedStop(services_.platform, *error);
    services_.window.notices().show(reopenNotice(outcome));
}

void MainScreen::toggleOverlay() { overlay_->tap(); }

bool MainScreen::overlayRunning() const { return overlay_->running(); }

}  // namespace quorvane::gui
