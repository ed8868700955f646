#include "Contents/BatteryMainContent/BatteryContent.hpp"

#include <QPointer>

#include <memory>

#include "Contents/BatteryMainContent/BatteryPanelLayout.hpp"
#include "Contents/BatteryMainContent/BatteryPanelTexts.hpp"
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

PanelValues buildPanel(QWidget* panel, const TranslationTable& t) {
    using namespace batterypanel;
    auto* frame = makeRectangle(panel, {530, 100}, {520, 270}, rgba(0, 0, 0, 150), Stroke{2, kGreen}, 10);
    frame->setObjectName("batteryBackground");
    const std::string& heading = t.text("battery info");
    named(makeText(panel, qs(heading), kGreen, 25, true, {headingX(heading), 110}), "batteryInformations");
    named(makeText(panel, qs(t.text("percentage")), kWhite, 20, false, at(kChargeCaption)), "percentage");
    QLabel* timeCaption = named(makeText(panel, qs(t.text("time left")), kWhite, 20, false, at(kTimeCaption)), "timeLeft");
    named(makeText(panel, qs(t.text("life spam")), kWhite, 20, false, at(kHealthCaption)), "lifeSpam");
    named(makeText(panel, qs(t.text("state")), kWhite, 20, false, at(kStateCaption)), "state");
    PanelValues values;
    values.timeCaption = timeCaption;
    values.percentage = named(makeText(panel, "N/A", kWhite, 15, false, at(kCharge)), "batteryPercentage");
    values.left = named(makeText(panel, "N/A", kWhite, 15, false, at(kTime)), "batteryLeft");
    values.lifeSpam = named(makeText(panel, "N/A", kWhite, 15, false, at(kHealth)), "batteryLifeSpam");
    values.state = named(makeText(panel, "N/A", kWhite, 15, false, at(kState)), "batteryState");
    return values;
}

void show(const PanelValues& values, const PanelTexts& texts, const TranslationTable& table) {
    setTextIfChanged(values.percentage, qs(texts.charge));
    setTextIfChanged(values.left, qs(texts.time));
    setTextIfChanged(values.lifeSpam, qs(texts.health));
    setTextIfChanged(values.state, qs(texts.state));
    setTextIfChanged(values.timeCaption, qs(table.text(texts.timeCaptionKey)));
}

}  // namespace

QWidget* BatteryContent(const Platform& platform, std::stop_token encerrarMain,
                        const TranslationTable& resourceLanguage, BatteryHistory* history, NoticeSink notices) {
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
    loop->start(
        std::chrono::seconds(1),
        [platform, table, shown, loop, history, notices, posted = std::optional<PanelTexts>(),
         missingRate = MissingRateWatch()]() mutable {
            const BatteryList list = platform.battery.ListBatteries();
            if (history != nullptr) {
                const Error failed = history->observe(list, platform.clock.secondsSinceEpoch());
                if (failed && notices) notices(failureNotice("notice history write", *failed));
            }
            if (list.error && notices) notices(failureNotice("notice battery read", *list.error));
            missingRate.observe(list, platform.console, notices);
            auto texts = panelTextsOf(platform, list, *table);
            // The same four texts again would change no pixel; the GUI thread sleeps on.
            if (!texts || texts == posted) return true;
            posted = texts;
            postToGui(loop, [shown, table, texts = std::move(*texts)] { show(*shown, texts, *table); });
            return true;
        },
        encerrarMain);
    return panel;
}

}  // namespace quorvane::gui
