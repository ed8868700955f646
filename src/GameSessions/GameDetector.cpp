#include "GameSessions/GameDetector.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quorvane {

GameDetector::GameDetector(const ProcessReader& processes, ImageNameRule sameName)
    : processes_(processes), sameName_(std::move(sameName)) {}

void GameDetector::setGames(std::vector<std::string> games) {
    games_ = std::move(games);
    wholeTable_ = true;
    // Nothing is looked for until a list comes.
    if (games_.empty()) processes_.endSightings();
}

bool GameDetector::isGame(const std::string& name) const {
    if (name.empty()) return false;
    return std::any_of(games_.begin(), games_.end(), [&](const std::string& game) { return sameName_(name, game); });
}

Error GameDetector::takeSightings() {
    if (games_.empty()) {
        gameProcesses_.clear();
        watched_.clear();
        return std::nullopt;
    }
    const auto which = wholeTable_ ? Sightings::Matching : Sightings::New;
    auto sighted = processes_.ListNewProcesses(which, [this](const std::string& name) { return isGame(name); });
    if (!sighted.ok()) return sighted.error;
    if (wholeTable_) {
        // Every game process of the table is among these: those of names taken off the
        // list are no longer games.
        gameProcesses_.clear();
        wholeTable_ = false;
    }
    for (auto& seen : sighted.value) {
        if (isGame(seen.name)) {
            watched_.erase(seen.start);
            gameProcesses_.insert_or_assign(seen.start, std::move(seen.name));
        } else if (which == Sightings::New && processes_.imagesChangeInPlace()) {
            // Just forked, it may still bear its parent's name until it runs its program.
            watched_.emplace(seen.start, kWatchedPolls);
        }
    }
    return std::nullopt;
}

void GameDetector::lookAtWatched() {
    // The reader reported every process that ran another program since: those that did
    // were among the sightings.
    const bool toldEveryChange = processes_.reportedEveryChange();
    for (auto it = watched_.begin(); it != watched_.end();) {
        if (toldEveryChange) {
            it = --it->second <= 0 ? watched_.erase(it) : std::next(it);
            continue;
        }
        auto name = processes_.QueryName({it->first.pid});
        const bool gone = !name.ok();
        if (!gone && isGame(name.value)) {
            // The name alone may be a later process's under the id, or a zombie's.
            if (auto running = processes_.QueryRunningName(it->first); running && isGame(*running))
                gameProcesses_.insert_or_assign(it->first, std::move(*running));
            it = watched_.erase(it);
        } else if (gone || --it->second <= 0) {
            it = watched_.erase(it);
        } else {
            ++it;
        }
    }
}

void GameDetector::lookAtGames() {
    for (auto it = gameProcesses_.begin(); it != gameProcesses_.end();) {
        auto running = processes_.QueryRunningName(it->first);
        if (running && isGame(*running)) {
            it->second = std::move(*running);
            ++it;
        } else {
            it = gameProcesses_.erase(it);
        }
    }
}

DetectorChange GameDetector::poll() {
    const bool lookedAtWhole = wholeTable_;
    if (auto error = takeSightings()) return {DetectorChange::Kind::None, {}, error};
    lookAtWatched();
    // Those of a whole listing were found running just now.
    if (!lookedAtWhole) lookAtGames();

    if (!inSession_ && !gameProcesses_.empty()) {
        inSession_ = true;
        sessionGame_ = gameProcesses_.begin()->second;
        return {DetectorChange::Kind::Started, sessionGame_, std::nullopt};
    }
    if (inSession_ && gameProcesses_.empty()) {
        inSession_ = false;
        return {DetectorChange::Kind::Ended, std::exchange(sessionGame_, {}), std::nullopt};
    }
    return {};
}

}  // namespace quorvane
