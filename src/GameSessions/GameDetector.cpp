#include "GameSessions/GameDetector.hpp"

#include <algorithm>
#include <utility>

namespace quorvane {
namespace {

constexpr int kNameReads = 2;

}  // namespace

GameDetector::GameDetector(const ProcessReader& processes, ImageNameRule sameName)
    : processes_(processes), sameName_(std::move(sameName)) {}

void GameDetector::setGames(std::vector<std::string> games) {
    games_ = std::move(games);
    for (auto& [start, seen] : seen_) seen.game = isGame(seen.name);
    gamesChanged_ = true;
}

bool GameDetector::isGame(const std::string& name) const {
    if (name.empty()) return false;
    return std::any_of(games_.begin(), games_.end(), [&](const std::string& game) { return sameName_(name, game); });
}

std::optional<std::string> GameDetector::firstGame() const {
    for (const auto& [start, seen] : seen_)
        if (seen.game) return seen.name;
    return std::nullopt;
}

DetectorChange GameDetector::poll() {
    // At rest nothing new can start a session; during one the list tells its end.
    if (!inSession_ && !gamesChanged_ && !processes_.mayHaveNewProcesses()) return {};
    gamesChanged_ = false;
    auto listed = processes_.ListProcessStarts();
    if (!listed.ok()) return {DetectorChange::Kind::None, {}, listed.error};
    ++generation_;
    for (const auto& start : listed.value) {
        Seen& seen = seen_[start];
        seen.generation = generation_;
        if (seen.sightings < kNameReads) {
            // A process that ends meanwhile has no name and is no game.
            auto name = processes_.QueryName({start.pid});
            seen.name = name.ok() ? std::move(name.value) : std::string();
            seen.game = isGame(seen.name);
            ++seen.sightings;
        }
    }
    std::erase_if(seen_, [this](const auto& entry) { return entry.second.generation != generation_; });

    const auto game = firstGame();
    if (!inSession_ && game) {
        inSession_ = true;
        sessionGame_ = *game;
        return {DetectorChange::Kind::Started, *game, std::nullopt};
    }
    if (inSession_ && !game) {
        inSession_ = false;
        return {DetectorChange::Kind::Ended, std::exchange(sessionGame_, {}), std::nullopt};
    }
    return {};
}

}  // namespace quorvane
