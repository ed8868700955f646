#include "GameSessions/GameWatchWidget.hpp"

#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"
#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Configurations/GamesList.hpp"
#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"
#include "Gui/NoticeLine.hpp"
#include "Platform/ImageNameMatch.hpp"

namespace quorvane::gui {
namespace {

// As the toggle finds it, so a click never starts an overlay where another program of
// its name runs.
bool overlayListed(const Platform& platform, const OverlayStarts& starts) {
    return findOverlay(platform.processes, kOverlayProcessName, overlayProgramPath(platform), starts).found;
}

SessionHooks hooksFor(const Services& services, QPushButton* overlayButton, const OverlayStarts& starts,
                      OverlayTimeField& overlayTime) {
    SessionHooks hooks;
    const Platform platform = services.platform;
    hooks.startOverlay = [platform, overlayButton, &starts] {
        if (overlayButton == nullptr || overlayListed(platform, starts)) return false;
        overlayButton->click();
        return true;
    };
    hooks.stopOverlay = [platform, overlayButton, &starts] {
        if (overlayButton != nullptr && overlayListed(platform, starts)) overlayButton->click();
    };
    hooks.notices = [&window = services.window](Notice notice) { window.notices().show(notice); };
    hooks.profiles = services.powerProfiles;
    hooks.averagedHoursLeft = [watch = services.watch, platform](const BatteryList& list) {
        return averagedHoursLeft(watch, list, platform.clock.secondsSinceEpoch());
    };
    hooks.overlayTimeLeft = [&overlayTime](std::optional<std::string> text) { overlayTime.set(std::move(text)); };
    return hooks;
}

}  // namespace

GameWatch::GameWatch(const Services& services, QPushButton* overlayButton, const OverlayStarts& overlayStarts,
                     OverlayTimeField& overlayTime, int pollMs)
    : QObject(overlayButton), services_(services), detector_(services.platform.processes, sameImageName),
      runner_(services.platform, hooksFor(services, overlayButton, overlayStarts, overlayTime)) {
    timer_.setInterval(pollMs);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    closingLooks_.setInterval(kClosingLookMs);
    connect(&closingLooks_, &QTimer::timeout, this, [this] { lookAtClosing(); });
    // The first look reads the whole process table: it comes at the first tick, once the
    // window is up, so a big table never holds back the start.
    loadGames();
}

void GameWatch::reloadGames() {
    loadGames();
    // At once: a session whose games were all taken off the list ends here.
    if (runner_.running() || !detector_.games().empty()) poll();
}

void GameWatch::loadGames() {
    GamesRead read = readGames(services_.platform);
    if (read.notice) services_.window.notices().show(*read.notice);
    detector_.setGames(std::move(read.games));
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
