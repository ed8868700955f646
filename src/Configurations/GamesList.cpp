/*
 * Turns the games file into a list of names and changes it one key at a time; nothing is cached
 * here, so each call goes back to the file, and both edits return changeObjectFile's own result.
 */
#include "Configurations/GamesList.hpp"

#include "JsonFiles/ObjectFile.hpp"

namespace quorvane {

GamesRead readGames(const Platform& platform) {
    ObjectFileContent content = readObjectFile(platform, kGamesPath);
    if (content.unreadable) {
        platform.console.out("Erro ao ler " + std::string(kGamesPath) + ": " + *content.unreadable +
                             "; nenhum jogo é acompanhado.\n");
        return {{}, failureNotice("notice games unreadable", *content.unreadable)};
    }
    if (content.broken) {
        platform.console.out("O arquivo " + std::string(kGamesPath) +
                             " não contém um objeto JSON; nenhum jogo é acompanhado.\n");
        return {{}, failureNotice("notice games broken", "")};
    }
    GamesRead read;
    // An empty key, or a value isListed refuses, is left out of the result but stays in the file.
    for (const auto& [name, value] : content.members)
        if (!name.empty() && isListed(value)) read.games.push_back(name);
    return read;
}

Error addGame(const Platform& platform, const std::string& name) {
    // Assigning covers a new and an existing key alike, so adding a game twice leaves one entry.
    return changeObjectFile(platform, kGamesPath, [&](JsonObject& entries) { entries[name] = "true"; });
}

Error removeGame(const Platform& platform, const std::string& name) {
    return changeObjectFile(platform, kGamesPath, [&](JsonObject& entries) { entries.erase(name); });
}

}  // namespace quorvane
