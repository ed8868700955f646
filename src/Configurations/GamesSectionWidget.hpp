#pragma once
// The settings page's games section: the games list (add a name, pick one of the
// programs running now, take one off), the three switches of a game session and the
// power profile held while a game runs on battery.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The batteries' averaged time left in hours, when known.
using AveragedHoursLeft = std::function<std::optional<double>()>;

// `running` are the names offered to pick from; `gamesChanged` runs after every change
// of the list that reached the file. Beside the listed game chosen stands its time left
// on this charge, from its sessions (or `averagedHoursLeft` with too few of them).
QWidget* makeGamesSection(const TranslationTable& resourceLanguage, const Platform& platform,
                          const std::vector<std::string>& running, NoticeSink notices,
                          std::function<void()> gamesChanged, AveragedHoursLeft averagedHoursLeft = {});

}  // namespace quorvane::gui
