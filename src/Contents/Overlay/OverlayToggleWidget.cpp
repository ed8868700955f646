#include "Contents/Overlay/OverlayToggleWidget.hpp"

#include <memory>
#include <string>

#include "Contents/Overlay/OverlayClose/OverlayClose.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayConnection.hpp"
#include "Contents/Overlay/OverlayTap.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {

void attachOverlayToggle(QPushButton* button, AppContext& context) { attachOverlayToggle(button, context, {}); }

void attachOverlayToggle(QPushButton* button, AppContext& context, const OverlayTimings& timings) {
    // Owned by the connection, so the feeds are stopped and joined with the button.
    auto link = std::make_shared<OverlayLink>(context.platform, timings);
    QObject::connect(button, &QPushButton::clicked, button, [button, &context, link] {
        const std::string_view captionKey = flipOverlayFlag(context.overlayRunning);
        button->setText(qs(context.resourceLanguage.text(captionKey)));
        button->repaint();
        toggleOverlayProcess(context.platform, *link);
    });
}

void installOverlayCloseHook(AppContext& context) {
    context.window.setCloseHook([&context] {
        if (auto stop = closeOverlaysOnExit(context.platform, context.overlayRunning)) stopProcess(context.platform, *stop);
    });
}

}  // namespace quorvane::gui
