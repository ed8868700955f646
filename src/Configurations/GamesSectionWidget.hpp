#pragma once
// The settings page's games section: the games list (add a name, pick one of the
// programs running now, take one off) and the three switches of a game session.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// `running` are the names offered to pick from; `gamesChanged` runs after every change
// of the list that reached the file.
QWidget* makeGamesSection(const TranslationTable& resourceLanguage, const Platform& platform,
                          const std::vector<std::string>& running, NoticeSink notices,
                          std::function<void()> gamesChanged);

}  // namespace quorvane::gui
