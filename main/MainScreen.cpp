#include "MainScreen.hpp"

#include "MainScreenLayout.hpp"

#include <QLabel>
#include <QPixmap>

#include "BatteryInfo/BatteryInfoPage.hpp"
#include "Common/LoggedStop.hpp"
#include "Configurations/ConfigurationsPage.hpp"
#include "Contents/BatteryMainContent/BatteryContent.hpp"
#include "Contents/EnergyBallMainContent/EnergyBallContent.hpp"
#include "Contents/Overlay/OverlayToggleWidget.hpp"
#include "GameSessions/GameTimeLeft.hpp"
#include "GameSessions/GameWatchWidget.hpp"
#include "Informations/InformationsPage.hpp"
#include "LiquidBattery/LiquidBatteryView.hpp"
#include "Optmizer/OptimizeDialogs.hpp"
#include "Reopen/Reopen.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

constexpr QSize kContentSize{AppWindow::kWidth - 2 * AppWindow::kContentMargin,
                             AppWindow::kHeight - 2 * AppWindow::kContentMargin};

// A free container moved to `offset`, reaching to the content's far corner so nothing
// it holds is cut before the window's edge.
QWidget* placeFree(QWidget* container, QWidget* root, QPoint offset, bool passesClicks) {
    container->setParent(root);
    container->setGeometry(QRect(offset, kContentSize - QSize(offset.x(), offset.y())));
    if (passesClicks) container->setAttribute(Qt::WA_TransparentForMouseEvents);
    return container;
}

// Read through the file port like every data file: a regular file of bounded size only.
QLabel* makeDragon(QWidget* root, const Platform& platform) {
    auto* dragon = new QLabel(root);
    dragon->setObjectName("dragon");
    dragon->setGeometry(-70, -50, 750, 750);
    dragon->setScaledContents(true);
    dragon->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragon->setAttribute(Qt::WA_TranslucentBackground);
    constexpr const char* kPicturePath = "assets/Dragon.png";
    auto bytes = platform.files.readWhole(kPicturePath);
    QPixmap picture;
    if (bytes.ok())
        picture.loadFromData(reinterpret_cast<const uchar*>(bytes.value.data()), static_cast<uint>(bytes.value.size()));
    if (picture.isNull()) {
        qWarning("Could not load the picture %s: %s", kPicturePath,
                 bytes.ok() ? "not a picture" : bytes.error->c_str());
    } else {
        dragon->setPixmap(picture);
    }
    return dragon;
}

using PageOpener = std::function<QWidget*(AppWindow&, QWidget*)>;

QPushButton* makeButton(QWidget* parent, const char* name, const std::string& caption,
                        const mainscreen::ButtonPlace& place) {
    auto* button = new QPushButton(literalCaption(caption), parent);
    button->setObjectName(name);
    button->setGeometry(place.x, place.y, mainscreen::kButtonWidth, mainscreen::kButtonHeight);
    return button;
}

// Opens a page over the main screen held in context at the moment of the tap.
void connectPage(QPushButton* button, AppContext& context, PageOpener open) {
    QObject::connect(button, &QPushButton::clicked, button, [&context, open = std::move(open)] {
        QWidget* page = open(context.window, context.mainContent);
        if (page != nullptr) context.window.setContent(page);
    });
}

QWidget* buildButtons(AppContext& context) {
    auto* buttons = new QWidget;
    buttons->setObjectName("buttonsContent");
    const auto& t = context.resourceLanguage;

    auto* advanced = makeButton(buttons, "button_advancedInfo", t.text("advanced info"), mainscreen::kAdvancedInfo);
    auto* overlay = makeButton(buttons, "button_startOverlay", t.text("start overlay"), mainscreen::kStartOverlay);
    attachOverlayToggle(overlay, context);
    auto* games = new GameWatch(context, overlay);
    context.gamesChanged = [games] { games->reloadGames(); };
    context.beforeClose = [games] { games->recordAtClose(); };
    auto* reopen = makeButton(buttons, "button_reopenProcess", t.text("reopen"), mainscreen::kReopen);
    auto* optimize = makeButton(buttons, "button_optimization", t.text("optimize"), mainscreen::kOptimize);
    auto* configurations = makeButton(buttons, "button_configurations", t.text("configurations"), mainscreen::kConfigurations);
    auto* informations = makeButton(buttons, "button_informations", t.text("info"), mainscreen::kInformations);

    connectPage(advanced, context, [&context](AppWindow& window, QWidget* previous) {
        return Battery_info(window, previous, context.resourceLanguage, context.platform, context.batteryHistory,
                            window.notices().sink(), context.batteryWatch, context.lastOptimizeSaving);
    });
    QObject::connect(reopen, &QPushButton::clicked, reopen, [&context] {
        ReopenOutcome outcome;
        if (auto error = Reopen_function(context.platform, &outcome)) loggedStop(context.platform, *error);
        context.window.notices().show(reopenNotice(outcome));
    });
    QObject::connect(optimize, &QPushButton::clicked, optimize, [&context] { showOptimizeDialog(context); });
    connectPage(configurations, context, [&context](AppWindow& window, QWidget* previous) {
        return Configurations_function(window, previous, context.resourceLanguage, context.platform,
                                       context.releaseInstance, context.gamesChanged, [&context](std::vector<int> percents) {
                                           if (context.batteryWatch) context.batteryWatch->setAlertPercents(percents);
                                       }, [&context] {
                                           const Platform& platform = context.platform;
                                           return averagedHoursLeft(context.batteryWatch, platform.battery.ListBatteries(),
                                                                    platform.clock.secondsSinceEpoch());
                                       });
    });
    connectPage(informations, context, [&context](AppWindow& window, QWidget* previous) {
        return Informations_function(window, previous, context.resourceLanguage);
    });
    return buttons;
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

QWidget* buildMainScreen(AppContext& context) {
    auto* root = makeFreeContainer(nullptr);
    root->setObjectName("mainContent");
    root->resize(kContentSize);

    auto* background = makeRectangle(root, {-5, -5}, {1205, 705}, backgroundColor());
    background->setObjectName("background");

    // Built in start-up's order, stacked in drawing order below.
    QWidget* title = buildTitle();
    QWidget* buttons = buildButtons(context);
    QWidget* ring = EnergyBallContent(backgroundColor());
    ring->setObjectName("energyBallContent");
    QWidget* panel = BatteryContent(context.platform, context.encerrarMain.get_token(), context.resourceLanguage,
                                    context.batteryHistory, context.window.notices().sink(), context.batteryWatch,
                                    context.desktopNotices);
    panel->setObjectName("batteryContent");
    QWidget* gauge = LiquidBattery_function(context.platform, context.encerrarMain.get_token());
    gauge->setObjectName("liquidImage");

    placeFree(gauge, root, {0, 0}, true);
    placeFree(ring, root, {150, 0}, true);
    makeDragon(root, context.platform);
    placeFree(panel, root, {mainscreen::kPanelLeft, 0}, true);
    placeFree(buttons, root, {0, mainscreen::kButtonsTop}, false);
    placeFree(title, root, {0, 0}, true);

    context.mainContent = root;
    context.window.setContent(root);
    return root;
}

}  // namespace quorvane::gui
