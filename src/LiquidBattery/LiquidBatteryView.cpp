#include "LiquidBattery/LiquidBatteryView.hpp"

#include <QPointer>

#include <atomic>
#include <memory>

#include "Gui/DrawSwitch.hpp"
#include "Gui/GuiThread.hpp"
#include "Gui/LoopHolder.hpp"
#include "Gui/Widgets.hpp"
#include "LaptopVerifier/LaptopVerifier.hpp"
#include "LiquidBattery/GaugeLevel.hpp"
#include "LiquidBattery/LiquidRasterWidget.hpp"

namespace quorvane::gui {

QWidget* LiquidBattery_function(const Platform& platform, std::stop_token encerrarMain) {
    QWidget* container = makeFreeContainer(nullptr);
    // Shared by the loop, which advances it, and the raster, which draws from it.
    auto phase = std::make_shared<std::atomic<double>>(0.0);
    auto* raster = new LiquidRaster(container, phase, backgroundColor());
    raster->setObjectName("customCanvas");
    raster->setGeometry(QRect(0, 0, kRasterWidth, kRasterHeight));

    const bool laptop = LaptopVerifier_function(platform).laptop;
    auto* loop = new LoopHolder(container);
    loop->setObjectName("liquidBatteryLoop");
    auto target = std::make_shared<const QPointer<LiquidRaster>>(raster);
    loop->start(
        kGaugeTimeStep,
        [platform, laptop, phase, target, loop, onScreen = raster->onScreen(),
         posted = std::optional<float>()]() mutable {
            phase->fetch_add(kPhaseStep);
            const std::optional<float> top = readGaugeTop(platform, laptop);
            // Behind a page, a tick that does not move the raster changes no pixel: the
            // wave is drawn afresh when the main screen shows again.
            if (!onScreen->load() && top == posted) return true;
            posted = top;
            postToGui(loop, [target, top] {
                LiquidRaster* shown = *target;
                if (shown == nullptr) return;
                // Moving in place still marks the parent's opaque region dirty; skip it.
                const QPoint level(kRasterX, top ? gaugeTopUnits(*top) : shown->y());
                if (top && shown->pos() != level) shown->move(level);
                shown->refresh();
            });
            return true;
        },
        encerrarMain);
    // The wave only draws: hidden, it takes no turn at all.
    new DrawSwitch(container, [loop](bool shown) { shown ? loop->resume() : loop->pause(); });
    return container;
}

}  // namespace quorvane::gui
