#pragma once
// src/Configurations/games.json: the games whose sessions Quorvane follows, in the
// whitelist file's format (a JSON object; key = image name as the survey gives it,
// value the string "true" for a game).
#include <optional>
#include <string>
#include <vector>

#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

inline constexpr const char* kGamesPath = "src/Configurations/games.json";

struct GamesRead {
    // The names marked as games, in the file's (byte) order.
    std::vector<std::string> games;
    // Set when the file exists but cannot be read or holds no JSON object; the list is
    // then empty and the printed line is written already.
    std::optional<Notice> notice;
};

// A missing or empty file is an empty list, with nothing written.
GamesRead readGames(const Platform& platform);

// Reads the file afresh and marks `name` as a game, or takes it out, keeping every
// other key as found. Content that is not a JSON object is copied to a new backup file
// first; a file that exists but cannot be read is not replaced.
Error addGame(const Platform& platform, const std::string& name);
Error removeGame(const Platform& platform, const std::string& name);

}  // namespace quorvane
