#include "Contents/BatteryMainContent/BatteryContent.hpp"

#include <QPointer>

#include <memory>

#include "Contents/BatteryMainContent/BatteryPanelLayout.hpp"
#include "Contents/BatteryMainContent/BatteryPanelTexts.hpp"
#include "Gui/DrawSwitch.hpp"
#include "Gui/GuiThread.hpp"
#include "Gui/LoopHolder.hpp"
#include "Gui/Widgets.hpp"
#include "LaptopVerifier/LaptopVerifier.hpp"
#include "LaptopVerifier/MissingRateWatch.hpp"

namespace quorvane::gui {
namespace {

const QColor kGreen = rgba(0, 200, 110);
const QColor kWhite = rgba(255, 255, 255);

QLabel* named(QLabel* label, const char* name) {
    label->setObjectName(name);
    return label;
}

struct PanelValues {
    QPointer<QLabel> percentage, left, lifeSpam, state, timeCaption;
};

QPoint at(const batterypanel::TextPlace& place) { return {place.x, place.y}; }

// Every caption ends inside the frame (530 to 1050, its stroke 2 wide) with a margin,
// and a left-column caption before the right column starts.
constexpr int kFrameInnerRight = 1050 - 2 - 8;
constexpr int kColumnGap = 10;
constexpr int kLeftColumnRight = batterypanel::kTimeCaption.x - kColumnGap;

QLabel* caption(QWidget* panel, const std::string& text, int size, bool bold, QColor colour, QPoint corner, int right,
                const char* name) {
    QLabel* label = named(makeText(panel, {}, colour, size, bold, corner), name);
    setFittedText(label, qs(text), size, right - corner.x());
    return label;
}

PanelValues buildPanel(QWidget* panel, const TranslationTable& t) {
    using namespace batterypanel;
    auto* frame = makeRectangle(panel, {530, 100}, {520, 270}, rgba(0, 0, 0, 150), Stroke{2, kGreen}, 10);
    frame->setObjectName("batteryBackground");
    const std::string& heading = t.text("battery info");
    caption(panel, heading, 25, true, kGreen, {headingX(heading), 110}, kFrameInnerRight, "batteryInformations");
    caption(panel, t.text("percentage"), 20, false, kWhite, at(kChargeCaption), kLeftColumnRight, "percentage");
    QLabel* timeCaption = caption(panel, t.text("time left"), 20, false, kWhite, at(kTimeCaption), kFrameInnerRight,
                                  "timeLeft");
    caption(panel, t.text("life spam"), 20, false, kWhite, at(kHealthCaption), kLeftColumnRight, "lifeSpam");
    caption(panel, t.text("state"), 20, false, kWhite, at(kStateCaption), kFrameInnerRight, "state");
    PanelValues values;
    values.timeCaption = timeCaption;
    values.percentage = named(makeText(panel, "N/A", kWhite, 15, false, at(kCharge)), "batteryPercentage");
    values.left = named(makeText(panel, "N/A", kWhite, 15, false, at(kTime)), "batteryLeft");
    values.lifeSpam = named(makeText(panel, "N/A", kWhite, 15, false, at(kHealth)), "batteryLifeSpam");
    values.state = named(makeText(panel, "N/A", kWhite, 15, false, at(kState)), "batteryState");
    return values;
}

void tell(const WatchNews& news, const NoticeSink& notices, const NoticeSink& desktop) {
    if (news.drain && notices) notices(*news.drain);
    if (!news.alert) return;
    const Notice alert = lowBatteryNotice(*news.alert);
    if (notices) notices(alert);
    if (desktop) desktop(alert);
}

void show(const PanelValues& values, const PanelTexts& texts, const TranslationTable& table) {
    setTextIfChanged(values.percentage, qs(texts.charge));
    setTextIfChanged(values.left, qs(texts.time));
    setTextIfChanged(values.lifeSpam, qs(texts.health));
    setTextIfChanged(values.state, qs(texts.state));
    // Fitting measures the text at several sizes; the caption changes far less often
    // than the figures, and an unchanged text keeps the size it was fitted to.
    const QString timeCaption = qs(table.text(texts.timeCaptionKey));
    if (values.timeCaption && values.timeCaption->text() != timeCaption)
        setFittedText(values.timeCaption, timeCaption, 20, kFrameInnerRight - batterypanel::kTimeCaption.x);
}

// GUI thread only: whether the window is shown, and what came while it was not.
struct PanelDrawing {
    bool shown = true;
    std::optional<PanelTexts> pending;
};

}  // namespace

QWidget* BatteryContent(const Platform& platform, std::stop_token encerrarMain,
                        const TranslationTable& resourceLanguage, BatteryHistory* history, NoticeSink notices,
                        BatteryWatch* watch, NoticeSink desktop, PanelListener listener) {
    QWidget* panel = makeFreeContainer(nullptr);
    const PanelValues values = buildPanel(panel, resourceLanguage);
    const LaptopCheck check = LaptopVerifier_function(platform);
    if (check.error && notices) notices(failureNotice("notice battery read", *check.error));
    if (!check.laptop) {
        setText(values.state, qs(resourceLanguage.text("desktop")));
        return panel;
    }
    auto* loop = new LoopHolder(panel);
    loop->setObjectName("batteryPanelLoop");
    const TranslationTable* table = &resourceLanguage;
    // The loop thread only passes the pointers on; the GUI thread dereferences them.
    auto shown = std::make_shared<const PanelValues>(values);
    auto drawing = std::make_shared<PanelDrawing>();
    loop->start(
        std::chrono::seconds(1),
        [platform, table, shown, drawing, listener, loop, history, notices, watch, desktop,
         posted = std::optional<PanelTexts>(), missingRate = MissingRateWatch()]() mutable {
            const BatteryList list = platform.battery.ListBatteries();
            const std::int64_t now = platform.clock.secondsSinceEpoch();
            if (history != nullptr) {
                const Error failed = history->observe(list, now);
                if (failed && notices) notices(failureNotice("notice history write", *failed));
            }
            if (watch != nullptr) tell(watch->observe(list, now, platform.clock.monotonicSeconds()), notices, desktop);
            if (list.error && notices) notices(failureNotice("notice battery read", *list.error));
            missingRate.observe(list, platform.console, notices);
            auto texts = panelTextsOf(platform, list, *table);
            // The same four texts again would change no pixel; the GUI thread sleeps on.
            if (!texts || texts == posted) return true;
            posted = texts;
            PanelReading reading{std::move(*texts), combinedCharge(list), anyCharging(list)};
            postToGui(loop, [shown, drawing, listener, table, reading = std::move(reading)] {
                if (listener) listener(reading);
                if (drawing->shown) show(*shown, reading.texts, *table);
                else drawing->pending = reading.texts;
            });
            return true;
        },
        encerrarMain);
    new DrawSwitch(panel, [shown, drawing, table](bool shownNow) {
        drawing->shown = shownNow;
        if (shownNow && drawing->pending) show(*shown, *drawing->pending, *table);
        drawing->pending.reset();
    });
    return panel;
}

}  // namespace quorvane::gui
