#pragma once
// The last game sessions as a table: game, date, duration, energy, average power and
// the share of the charge used.
#include <QWidget>

#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// A panel of the record as it is at the moment of the call.
QWidget* makeGameSessionsView(const TranslationTable& resourceLanguage, const Platform& platform,
                              QWidget* parent = nullptr);

}  // namespace quorvane::gui
