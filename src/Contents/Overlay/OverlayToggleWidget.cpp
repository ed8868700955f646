#include "Contents/Overlay/OverlayToggleWidget.hpp"

#include <atomic>
#include <memory>
#include <string>

#include "Contents/Overlay/OverlayClose/OverlayClose.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayConnection.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"
#include "Contents/Overlay/OverlayTap.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {

void attachOverlayToggle(QPushButton* button, AppContext& context) { attachOverlayToggle(button, context, {}); }

namespace {

const std::shared_ptr<OverlayStarts>& overlayStartsShared(AppContext& context) {
    if (!context.overlayStarts) context.overlayStarts = std::make_shared<OverlayStarts>();
    return context.overlayStarts;
}

const std::shared_ptr<OverlayTimeField>& overlayTimeFieldShared(AppContext& context) {
    if (!context.overlayTimeField) context.overlayTimeField = std::make_shared<OverlayTimeField>();
    return context.overlayTimeField;
}

const char* failureKey(LinkFailure::Step step) {
    switch (step) {
        case LinkFailure::Step::NotListed: return "notice overlay not listed";
        case LinkFailure::Step::PipeOpen: return "notice pipe open";
        case LinkFailure::Step::PipeWrite: return "notice pipe write";
    }
    return "";
}

// Runs on a connection step's thread. A feed that ends after the user stopped the
// overlay is the normal end, not news.
LinkFailureSink linkFailureNotices(NoticeSink notices, std::shared_ptr<const std::atomic<bool>> wanted) {
    return [notices = std::move(notices), wanted = std::move(wanted)](const LinkFailure& failure) {
        if (failure.step == LinkFailure::Step::PipeWrite && !wanted->load()) return;
        notices(failureNotice(failureKey(failure.step), failure.text));
    };
}

}  // namespace

OverlayStarts& overlayStartsOf(AppContext& context) { return *overlayStartsShared(context); }

OverlayTimeField& overlayTimeFieldOf(AppContext& context) { return *overlayTimeFieldShared(context); }

void attachOverlayToggle(QPushButton* button, AppContext& context, const OverlayTimings& timings) {
    // Whether the last tap asked for an overlay; read by the connection threads.
    auto wanted = std::make_shared<std::atomic<bool>>(false);
    // Owned by the connection, so the feeds are stopped and joined with the button.
    auto link = std::make_shared<OverlayLink>(context.platform, timings,
                                              linkFailureNotices(context.window.notices().sink(), wanted),
                                              overlayStartsShared(context), overlayTimeFieldShared(context));
    QObject::connect(button, &QPushButton::clicked, button, [button, &context, link, wanted] {
        const std::string_view captionKey = flipOverlayFlag(context.overlayRunning);
        wanted->store(context.overlayRunning);
        button->setText(literalCaption(context.resourceLanguage.text(captionKey)));
        button->repaint();
        if (Error failure = toggleOverlayProcess(context.platform, *link))
            context.window.notices().show(failureNotice("notice overlay start", *failure));
    });
}

void installOverlayCloseHook(AppContext& context) {
    context.window.setCloseHook([&context] {
        if (context.beforeClose) context.beforeClose();
        if (auto stop = closeOverlaysOnExit(context.platform, context.overlayRunning, overlayStartsOf(context))) stopProcess(context.platform, *stop);
    });
}

}  // namespace quorvane::gui
