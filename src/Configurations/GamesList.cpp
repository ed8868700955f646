#include "Configurations/GamesList.hpp"

#include <functional>

#include "Common/FileBackup.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"

namespace quorvane {
namespace {

struct Content {
    WhitelistMap entries;
    Error unreadable;
    std::optional<std::string> broken;
};

Content readContent(const Platform& platform) {
    Content content;
    auto status = platform.files.status(kGamesPath);
    if (status.ok() && status.value == FileStatus::Missing) return content;
    auto text = platform.files.readWhole(kGamesPath);
    if (!text.ok()) {
        content.unreadable = text.error;
    } else if (auto parsed = parseWhitelist(text.value)) {
        content.entries = std::move(*parsed);
    } else if (!text.value.empty()) {
        content.broken = std::move(text.value);
    }
    return content;
}

Error change(const Platform& platform, const std::function<void(WhitelistMap&)>& edit) {
    Content content = readContent(platform);
    if (content.unreadable) return content.unreadable;
    if (content.broken) {
        if (auto failure = backUpBrokenContent(platform, kGamesPath, *content.broken)) return failure;
    }
    edit(content.entries);
    return platform.files.replaceWhole(kGamesPath, serializeWhitelist(content.entries));
}

}  // namespace

GamesRead readGames(const Platform& platform) {
    Content content = readContent(platform);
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
    for (const auto& [name, value] : content.entries)
        if (!name.empty() && isWhitelisted(value)) read.games.push_back(name);
    return read;
}

Error addGame(const Platform& platform, const std::string& name) {
    return change(platform, [&](WhitelistMap& entries) { entries[name] = "true"; });
}

Error removeGame(const Platform& platform, const std::string& name) {
    return change(platform, [&](WhitelistMap& entries) { entries.erase(name); });
}

}  // namespace quorvane
