#pragma once
#include <QObject>
#include <QPushButton>

#include <atomic>
#include <memory>

#include "Contents/Overlay/OverlayPipeConnection/OverlayFeed.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Shell/Services.hpp"

namespace quorvane {
class OverlayLink;
}

namespace quorvane::gui {

// The main screen's overlay button and what its taps decided: a tap flips the caption and
// `running()` at once, then starts or stops the overlay program. The wait for a started
// overlay and its feed run in the background, so the window keeps answering. Lives as
// long as its button; the feeds are stopped and joined with it.
class OverlayToggle : public QObject {
public:
    OverlayToggle(const Services& services, QPushButton* button, const OverlayTimings& timings = {});
    ~OverlayToggle() override;

    // Whether the last tap asked for an overlay.
    bool running() const { return running_; }
    // Taps the button, as the game sessions and the tray menu do.
    void tap() { button_->click(); }
    // The overlays this toggle started: taken for the overlay even when their executable
    // can no longer be compared.
    const OverlayStarts& starts() const { return *starts_; }
    // The program is ending: ends the overlay when the last tap asked for one.
    void stopAtExit();
    // The time field a game session gives this toggle's feeds.
    OverlayTimeField& timeField() const { return *timeField_; }

private:
    void onTap();

    const Services& services_;
    QPushButton* button_;
    bool running_ = false;
    std::shared_ptr<std::atomic<bool>> wanted_;
    std::shared_ptr<OverlayStarts> starts_;
    std::shared_ptr<OverlayTimeField> timeField_;
    std::unique_ptr<OverlayLink> link_;
};

}  // namespace quorvane::gui
