#pragma once
// The event loop's side of the game sessions: a poll every second while games are
// listed, and the session's work done on the event loop like the taps it stands for;
// the wait for the programs a start closes is looked at by a timer, never slept through.
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include "GameSessions/GameDetector.hpp"
#include "GameSessions/GameSessionRunner.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Shell/Services.hpp"

namespace quorvane {
class OverlayTimeField;
}

namespace quorvane::gui {

class GameWatch : public QObject {
public:
    static constexpr int kPollMs = 1000;
    // How often the programs a game's start asked to close are looked at.
    static constexpr int kClosingLookMs = 50;

    // `overlayButton` is the main screen's toggle and `overlayStarts` the overlays it
    // started: the session starts and stops the overlay through it, so its caption and
    // flag follow as for a tap. `overlayTime` is its feeds' time field, which a game's
    // time left takes while it runs on battery.
    GameWatch(const Services& services, QPushButton* overlayButton, const OverlayStarts& overlayStarts,
              OverlayTimeField& overlayTime, int pollMs = kPollMs);

    // Reads games.json again; with no game listed nothing is polled.
    void reloadGames();
    // Quorvane closes: a running session is recorded.
    void recordAtClose() { runner_.recordAtClose(); }
    bool polling() const { return timer_.isActive(); }
    bool inSession() const { return runner_.running(); }
    // True while a game's start waits for the programs it asked to close.
    bool closingForAGame() const { return runner_.closing(); }

private:
    // Reads games.json and starts or stops the polls, with no poll of its own.
    void loadGames();
    void poll();
    void lookAtClosing();

    const Services& services_;
    GameDetector detector_;
    GameSessionRunner runner_;
    QTimer timer_;
    QTimer closingLooks_;
};

}  // namespace quorvane::gui
