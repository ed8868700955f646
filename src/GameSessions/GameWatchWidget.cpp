#include "GameSessions/GameWatchWidget.hpp"

#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Configurations/GamesList.hpp"
#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"
#include "Contents/Overlay/OverlayToggleWidget.hpp"
#include "Gui/NoticeLine.hpp"
#include "Platform/ImageNameMatch.hpp"

namespace quorvane::gui {
namespace {

// As the toggle finds it, so a click never starts an overlay where another program of
// its name runs.
bool overlayListed(AppContext& context) {
    const Platform& platform = context.platform;
    return findOverlay(platform.processes, kOverlayProcessName, overlayProgramPath(platform), overlayStartsOf(context))
        .found;
}

SessionHooks hooksFor(AppContext& context, QPushButton* overlayButton) {
    SessionHooks hooks;
    hooks.startOverlay = [&context, overlayButton] {
        if (overlayButton == nullptr || overlayListed(context)) return false;
        overlayButton->click();
        return true;
    };
    hooks.stopOverlay = [&context, overlayButton] {
        if (overlayButton != nullptr && overlayListed(context)) overlayButton->click();
    };
    hooks.notices = [&context](Notice notice) { context.window.notices().show(notice); };
    hooks.profiles = context.powerProfiles;
    hooks.averagedHoursLeft = [&context](const BatteryList& list) {
        return averagedHoursLeft(context.batteryWatch, list, context.platform.clock.secondsSinceEpoch());
    };
    hooks.overlayTimeLeft = [&context](std::optional<std::string> text) { overlayTimeFieldOf(context).set(std::move(text)); };
    return hooks;
}

}  // namespace

GameWatch::GameWatch(AppContext& context, QPushButton* overlayButton, int pollMs)
    : QObject(overlayButton),
      context_(context),
      overlayButton_(overlayButton),
      detector_(context.platform.processes, sameImageName),
      runner_(context.platform, hooksFor(context, overlayButton)) {
    timer_.setInterval(pollMs);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    closingLooks_.setInterval(kClosingLookMs);
    connect(&closingLooks_, &QTimer::timeout, this, [this] { lookAtClosing(); });
    reloadGames();
}

void GameWatch::reloadGames() {
    GamesRead read = readGames(context_.platform);
    if (read.notice) context_.window.notices().show(*read.notice);
    detector_.setGames(std::move(read.games));
    // At once: a session whose games were all taken off the list ends here.
    if (runner_.running() || !detector_.games().empty()) poll();
    if (detector_.games().empty()) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        timer_.start();
    }
}

void GameWatch::poll() {
    const DetectorChange change = detector_.poll();
    if (change.kind == DetectorChange::Kind::Started) {
        const std::vector<std::string> games = detector_.games();
        runner_.begin(change.game, [games](const std::string& name) {
            for (const auto& game : games)
                if (sameImageName(name, game)) return true;
            return false;
        });
    } else if (change.kind == DetectorChange::Kind::Ended) {
        runner_.end();
    } else if (runner_.running()) {
        runner_.watchBatteries();
    }
    if (runner_.closing() && !closingLooks_.isActive()) closingLooks_.start();
}

void GameWatch::lookAtClosing() {
    runner_.lookAtClosing();
    if (!runner_.closing()) closingLooks_.stop();
}

}  // namespace quorvane::gui
