#pragma once
// The last game sessions as a table: game, date, duration, energy, average power, the
// share of the charge used, and the game's time left on this charge.
#include <QWidget>

#include <functional>
#include <optional>

#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// A panel of the record as it is at the moment of the call. `averagedHoursLeft` stands
// in for a game with too few sessions on battery.
QWidget* makeGameSessionsView(const TranslationTable& resourceLanguage, const Platform& platform,
                              QWidget* parent = nullptr, std::function<std::optional<double>()> averagedHoursLeft = {});

}  // namespace quorvane::gui
