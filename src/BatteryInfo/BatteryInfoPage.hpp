#pragma once
#include <QWidget>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The advanced battery page: eighteen lines refreshed every second until "back", and
// beside them the graph of `history` (none without one). The average time left and the
// drain on the charger come from `watch` (without one the average says N/A). A failed
// battery read also goes to `notices`.
QWidget* Battery_info(AppWindow& myWindow, QWidget* previousContent, const TranslationTable& resourceLanguage,
                      const Platform& platform, BatteryHistory* history = nullptr, NoticeSink notices = {},
                      const BatteryWatch* watch = nullptr);

}  // namespace quorvane::gui
