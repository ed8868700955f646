/*
 * Builds the advanced battery page once and then keeps it current from a loop with a one second
 * period. Battery_info creates the label lines, lays the graph beside them, adds the buttons that
 * swap the graph's area, and on a laptop starts the loop. The loop reads the batteries on its own
 * thread and posts finished strings to the GUI thread, where the labels and the graph are updated.
 * These widgets are held through QPointer, so a post can tell when one of them is gone. Without a
 * laptop the page stays as first built and no loop is started.
 */
#include "BatteryInfo/BatteryInfoPage.hpp"

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryInfo/BatteryInfoLayout.hpp"
#include "BatteryInfo/BatteryInfoTexts.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "BatteryInfo/HistoryGraphWidget.hpp"
#include "BatteryUse/BatteryUseView.hpp"
#include "GameSessions/GameSessionsView.hpp"
#include "GameSessions/GameTimeLeft.hpp"
#include "Gui/DrawSwitch.hpp"
#include "Gui/GuiThread.hpp"
#include "Gui/LoopHolder.hpp"
#include "Gui/Page.hpp"
#include "Gui/Widgets.hpp"
#include "LaptopVerifier/LaptopVerifier.hpp"

namespace quorvane::gui {
namespace {

// Entry i becomes the object name of the label showing line i of InfoLines, so the order has to
// follow kInfoLineKeys.
constexpr const char* kLineNames[kInfoLineCount] = {
    "batteryState",
    "batteryPercentage",
    "batteryLeft",
    "batteryLifeSpam",
    "batteryCapacityNow",
    "batteryCapacityTotal",
    "batteryCapacityDesign",
    "batteryCapacityNowAmp",
    "batteryCapacityTotalAmp",
    "batteryCapacityDesignAmp",
    "batteryVoltage",
    "batteryChargeRate",
};
constexpr const char* kDetailLineNames[kDetailLineCount] = {
    "batteryPower", "batteryCycleCount", "batteryMakeModel", "batteryChemistry", "batteryChargeLimit",
};
// An array of one, so that addLines can deduce N = 1 and treat the average like the longer groups.
constexpr const char* kAverageLineName[1] = {"batteryAverageLeft"};

QRect rectOf(const batteryinfo::Box& box) { return {box.x, box.y, box.width, box.height}; }

// Also sets how wide a fitted line may get: showFitted measures against this left edge.
const QRect kGraphArea = rectOf(batteryinfo::kGraphArea);

// The labels the loop's posts write to, by line index. Copying the struct copies the guarded
// pointers, and each copy still turns null when its widget is deleted.
struct PageViews {
    std::array<QPointer<QLabel>, kInfoLineCount> info;
    std::array<QPointer<QLabel>, kDetailLineCount> detail;
    std::array<QPointer<QLabel>, 1> average;
    QPointer<HistoryGraph> graph;
};

// N is deduced from the texts, the names and the labels together, so a name table of another
// length than its lines does not compile.
template <std::size_t N>
void addLines(PageBuilder& page, const std::array<std::string, N>& initial, const char* const (&names)[N],
              std::array<QPointer<QLabel>, N>& labels) {
    for (std::size_t i = 0; i < N; ++i) {
        QLabel* line = makeText(nullptr, qs(initial[i]), rgba(255, 255, 255), 20, false, {0, 0});
        line->setObjectName(names[i]);
        page.add(line);
        labels[i] = line;
    }
}

// Line i goes to label i at full length; showFitted is the variant for texts of unbounded width.
template <std::size_t N>
void show(const std::array<QPointer<QLabel>, N>& labels, const std::array<std::string, N>& lines) {
    for (std::size_t i = 0; i < N; ++i) setTextIfChanged(labels[i], qs(lines[i]));
}

// Device names have no bound on their length, nor has an edited translation: a line that
// would reach the graph is cut short, whole in its tool tip.
template <std::size_t N>
void showFitted(const std::array<QPointer<QLabel>, N>& labels, const std::array<std::string, N>& lines) {
    for (std::size_t i = 0; i < N; ++i) {
        QLabel* label = labels[i];
        // The label is dereferenced for its font just below, so a deleted one has to be skipped
        // here.
        if (label == nullptr) continue;
        const QString text = qs(lines[i]);
        // Leaves a gap of 12 pixels before the graph: were its left edge at 400, text wider than
        // 388 pixels would end in an ellipsis.
        const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, kGraphArea.left() - 12);
        // An empty tool tip clears the one left by an earlier, longer text once the line fits
        // again.
        label->setToolTip(shown == text ? QString() : text);
        setTextIfChanged(label, shown);
    }
}

QPointer<HistoryGraph> addGraph(QWidget* root, BatteryHistory* history, const TranslationTable& t,
                                const Platform& platform, bool laptop) {
    // The page then has no graph; the users of the returned pointer test it before each call.
    if (history == nullptr) return nullptr;
    // Without a battery no history will come; earlier records, if any, are still drawn.
    auto* graph = new HistoryGraph(*history, t, root, laptop ? "no history yet" : "no history desktop");
    graph->setObjectName("historyGraph");
    graph->setGeometry(kGraphArea);
    graph->raise();
    // Comes after setGeometry because the number of plot columns is taken from the widget's width.
    // The graph draws nothing before its first refresh, and on a desktop this is the one refresh
    // the page itself makes.
    graph->refresh(platform.clock.secondsSinceEpoch());
    return graph;
}

// What the graph's area shows instead of the graph, and the button that put it there.
struct AreaSwap {
    // Null without a history; a panel can still be opened then, there is just no graph to hide or
    // bring back.
    QPointer<HistoryGraph> graph;
    QPointer<QWidget> panel;
    QPointer<QPushButton> owner;
    // The owner's caption while its panel is closed. It is stored here because the other button's
    // handler, which may have to restore it, knows just its own texts.
    QString ownerShowText;
};

// A button above the graph's corner that swaps the graph for the panel `make` builds
// (afresh each time) and back; a second such button takes the area over from the first.
void addAreaSwitch(QWidget* root, std::shared_ptr<AreaSwap> swap, const batteryinfo::Box& place,
                   const QString& showText, const QString& hideText, const char* name,
                   std::function<QWidget*(QWidget*)> make) {
    auto* button = new QPushButton(showText, root);
    button->setObjectName(name);
    button->setGeometry(rectOf(place));
    // Two buttons A and B share `swap`. Clicking A opens A's panel and hides the graph; clicking B
    // then deletes that panel, gives A its caption back and opens B's; clicking B again deletes
    // B's panel and shows the graph. With the button as context object, the connection ends when
    // the button is deleted.
    QObject::connect(button, &QPushButton::clicked, button, [root, swap, button, showText, hideText, make] {
        // Has to be worked out before the delete below, which turns swap->panel null.
        const bool mine = swap->panel && swap->owner == button;
        if (swap->panel) delete swap->panel;
        // Serves both cases: the button closing its own panel and the one losing the area to the
        // other.
        if (swap->owner) swap->owner->setText(swap->ownerShowText);
        swap->owner = nullptr;
        if (mine) {
            if (swap->graph) swap->graph->show();
            return;
        }
        // `make` must return a widget, as the result is used at once. The panel is shown
        // explicitly because a child added to a visible parent stays hidden until told otherwise.
        swap->panel = make(root);
        swap->panel->setGeometry(kGraphArea);
        swap->panel->show();
        swap->panel->raise();
        swap->owner = button;
        swap->ownerShowText = showText;
        // A hidden graph still gets the loop's refresh calls, so it is up to date when it comes
        // back.
        if (swap->graph) swap->graph->hide();
        button->setText(hideText);
    });
    // The graph was raised when it was added, so the button has to be raised after it to stay on
    // top.
    button->raise();
}

// The switches to the last game sessions and, with `use`, to what uses the battery.
void addAreaSwitches(QWidget* root, QPointer<HistoryGraph> graph, const TranslationTable& t, const Platform& platform,
                     BatteryUse* use, const BatteryWatch* watch) {
    // One object for both buttons, kept alive by their click handlers; with one each, neither
    // would know of the other's panel.
    auto swap = std::make_shared<AreaSwap>();
    swap->graph = graph;
    // The handlers keep this pointer, so the table must outlive the buttons. The platform is
    // captured by value instead.
    const TranslationTable* table = &t;
    addAreaSwitch(root, swap, batteryinfo::kSessionsSwitch, qs(t.text("sessions show")), qs(t.text("sessions hide")),
                  "gameSessionsButton", [table, platform, watch](QWidget* parent) {
                      // The callback lists the batteries anew whenever it is called and does not
                      // use the lines the page's loop has read.
                      return makeGameSessionsView(*table, platform, parent, [platform, watch] {
                          return averagedHoursLeft(watch, platform.battery.ListBatteries(),
                                                   platform.clock.secondsSinceEpoch());
                      });
                  });
    if (use == nullptr) return;
    addAreaSwitch(root, swap, batteryinfo::kBatteryUseSwitch, qs(t.text("battery use show")),
                  qs(t.text("battery use hide")), "batteryUseButton", [use, table, platform](QWidget* parent) {
                      return makeBatteryUseView(*use, *table, platform, parent);
                  });
}

}  // namespace

// The texts, history, watch and battery use are kept by address in the page's handlers, graph and
// loop, so they must outlive the page. The platform and the notice sink are copied.
QWidget* Battery_info(AppWindow& myWindow, QWidget* previousContent, const Services& services,
                      const std::string& lastOptimizeSaving) {
    const TranslationTable& resourceLanguage = services.texts;
    const Platform platform = services.platform;
    BatteryHistory* history = services.history;
    const BatteryWatch* watch = services.watch;
    const NoticeSink notices = services.notices();
    BatteryUse* use = services.batteryUse;
    PageBuilder page(myWindow);
    QWidget* root = page.root();
    root->setObjectName("batteryInfoContent");
    // This build's own loop and stop signal; back stops it, the page's deletion joins it.
    auto* loop = new LoopHolder(root);
    loop->setObjectName("batteryInfoLoop");
    // An error in this check is reported but does not stop the page: it is built by whatever
    // `laptop` says.
    const LaptopCheck check = LaptopVerifier_function(platform);
    const bool laptop = check.laptop;
    if (check.error && notices) notices(failureNotice("notice battery read", *check.error));

    QPointer<LoopHolder> stopOnBack = loop;
    page.addBackButton(qs(resourceLanguage.text("back")), previousContent,
                       [stopOnBack] {
                           if (stopOnBack) stopOnBack->requestStop();
                       })
        ->setObjectName("backButton");
    QLabel* heading = makeText(nullptr, qs(resourceLanguage.text("battery info")), rgba(0, 200, 110), 24, true, {0, 0});
    heading->setObjectName("infoLabel");
    page.add(heading);
    PageViews views;
    addLines(page, initialInfoLines(resourceLanguage), kLineNames, views.info);
    addLines(page, initialDetailLines(resourceLanguage), kDetailLineNames, views.detail);
    addLines(page, std::array<std::string, 1>{initialAverageLine(resourceLanguage)}, kAverageLineName, views.average);
    if (!lastOptimizeSaving.empty()) {
        QLabel* saving = makeText(nullptr, qs(lastOptimizeSaving), rgba(255, 255, 255), 20, false, {0, 0});
        saving->setObjectName("batteryLastOptimize");
        page.add(saving);
    }
    // Ends the part laid out by the builder. The graph and the switches come afterwards as direct
    // children of root with fixed geometry.
    page.finish();
    views.graph = addGraph(root, history, resourceLanguage, platform, laptop);
    addAreaSwitches(root, views.graph, resourceLanguage, platform, use, watch);

    // The first line then says it is a desktop, and the other lines keep their initial texts.
    if (!laptop) {
        setText(views.info[0], qs(resourceLanguage.text("desktop")));
        return root;
    }
    const TranslationTable* table = &resourceLanguage;
    // The loop thread only passes the pointers on; the GUI thread dereferences them.
    auto shown = std::make_shared<const PageViews>(views);
    loop->start(std::chrono::seconds(1), [platform, table, shown, loop, notices, watch] {
        Error failure;
        auto lines = readPageLines(platform, *table, &failure, watch);
        // Runs for each failing read, so a lasting failure is passed on again at every round.
        if (failure && notices) notices(failureNotice("notice battery read", *failure));
        const std::int64_t now = platform.clock.secondsSinceEpoch();
        postToGui(loop, [shown, now, lines = std::move(lines)] {
            if (lines) {
                show(shown->info, lines->info);
                showFitted(shown->detail, lines->detail);
                showFitted(shown->average, std::array<std::string, 1>{lines->average});
            }
            // Outside the test for lines: after a failed read the labels keep their last texts
            // while the graph's window still moves on.
            if (shown->graph) shown->graph->refresh(now);
        });
        return true;
    });
    // The page's reads are only for its lines: hidden, it reads nothing.
    new DrawSwitch(root, [loop](bool shownNow) { shownNow ? loop->resume() : loop->pause(); });
    return root;
}

}  // namespace quorvane::gui
