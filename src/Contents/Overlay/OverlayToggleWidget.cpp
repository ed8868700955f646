/*
 * Ties the overlay button to the overlay program and its feed. A click reaches onTap, which flips
 * the flag and caption first and then starts or closes the process. `wanted_` mirrors the flag in
 * an atomic shared with the connection threads, whose failures become notices through
 * linkFailureNotices.
 */
#include "Contents/Overlay/OverlayToggleWidget.hpp"

#include <string>

#include "Contents/Overlay/OverlayClose/OverlayClose.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayConnection.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"
#include "Contents/Overlay/OverlayTap.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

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

// `link_` is declared last in the class, so the shared objects it receives exist before it, and it
// is destroyed first.
OverlayToggle::OverlayToggle(const Services& services, QPushButton* button, const OverlayTimings& timings)
    : QObject(button), services_(services), button_(button), wanted_(std::make_shared<std::atomic<bool>>(false)),
      starts_(std::make_shared<OverlayStarts>()), timeField_(std::make_shared<OverlayTimeField>()),
      link_(std::make_unique<OverlayLink>(services.platform, timings, linkFailureNotices(services.notices(), wanted_),
                                          starts_, timeField_)) {
    connect(button, &QPushButton::clicked, this, [this] { onTap(); });
}

// Defined here because the header only forward-declares OverlayLink, and unique_ptr needs the full
// type to delete it.
OverlayToggle::~OverlayToggle() = default;

void OverlayToggle::onTap() {
    const std::string_view captionKey = flipOverlayFlag(running_);
    // Stored before the overlay is closed, so a write that fails because of the closing already
    // finds it false and raises no notice.
    wanted_->store(running_);
    button_->setText(literalCaption(services_.texts.text(captionKey)));
    // Paints at once, since the process lookup and start below run on this same thread and would
    // hold the new caption back.
    button_->repaint();
    if (Error failure = toggleOverlayProcess(services_.platform, *link_))
        services_.window.notices().show(failureNotice("notice overlay start", *failure));
}

void OverlayToggle::stopAtExit() {
    if (auto stop = closeOverlaysOnExit(services_.platform, running_, *starts_)) stopProcess(services_.platform, *stop);
}

}  // namespace quorvane::gui
