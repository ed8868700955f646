#include "BatteryInfo/BatteryInfoPage.hpp"

#include <QPointer>

#include <memory>

#include "BatteryInfo/BatteryInfoTexts.hpp"
#include "Gui/GuiThread.hpp"
#include "Gui/LoopHolder.hpp"
#include "Gui/Page.hpp"
#include "Gui/Widgets.hpp"
#include "LaptopVerifier/LaptopVerifier.hpp"

namespace quorvane::gui {
namespace {

constexpr const char* kLineNames[kInfoLineCount] = {
    "batteryState",          "batteryPercentage",       "batteryLeft",
    "batteryLifeSpam",       "batteryCapacityNow",      "batteryCapacityTotal",
    "batteryCapacityDesign", "batteryCapacityNowAmp",   "batteryCapacityTotalAmp",
    "batteryCapacityDesignAmp", "batteryVoltage",       "batteryChargeRate",
};

using LineLabels = std::array<QPointer<QLabel>, kInfoLineCount>;

LineLabels addLines(PageBuilder& page, const TranslationTable& t) {
    const InfoLines initial = initialInfoLines(t);
    LineLabels labels;
    for (std::size_t i = 0; i < kInfoLineCount; ++i) {
        QLabel* line = makeText(nullptr, qs(initial[i]), rgba(255, 255, 255), 20, false, {0, 0});
        line->setObjectName(kLineNames[i]);
        page.add(line);
        labels[i] = line;
    }
    return labels;
}

void show(const LineLabels& labels, const InfoLines& lines) {
    for (std::size_t i = 0; i < kInfoLineCount; ++i)
        if (labels[i]) setText(labels[i], qs(lines[i]));
}

}  // namespace

QWidget* Battery_info(AppWindow& myWindow, QWidget* previousContent, const TranslationTable& resourceLanguage,
                      const Platform& platform) {
    PageBuilder page(myWindow);
    QWidget* root = page.root();
    root->setObjectName("batteryInfoContent");
    // This build's own loop and stop signal; back stops it, the page's deletion joins it.
    auto* loop = new LoopHolder(root);
    loop->setObjectName("batteryInfoLoop");
    const bool laptop = LaptopVerifier_function(platform).laptop;

    QPointer<LoopHolder> stopOnBack = loop;
    page.addBackButton(qs(resourceLanguage.text("back")), previousContent, [stopOnBack] {
        if (stopOnBack) stopOnBack->requestStop();
    })->setObjectName("backButton");
    QLabel* heading = makeText(nullptr, qs(resourceLanguage.text("battery info")), rgba(0, 200, 110), 24, true, {0, 0});
    heading->setObjectName("infoLabel");
    page.add(heading);
    const LineLabels labels = addLines(page, resourceLanguage);
    page.finish();

    if (!laptop) {
        setText(labels[0], qs(resourceLanguage.text("desktop")));
        return root;
    }
    const TranslationTable* table = &resourceLanguage;
    auto shown = std::make_shared<const LineLabels>(labels);
    loop->start(std::chrono::seconds(1), [platform, table, shown, loop] {
        if (auto lines = readInfoLines(platform, *table)) {
            postToGui(loop, [shown, lines = std::move(*lines)] { show(*shown, lines); });
        }
        return true;
    });
    return root;
}

}  // namespace quorvane::gui
