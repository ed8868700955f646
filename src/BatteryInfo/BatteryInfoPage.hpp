#pragma once
#include <QWidget>

#include <string>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryUse/BatteryUse.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The advanced battery page: eighteen lines refreshed every second until "back", and
// beside them the graph of `history` (none without one). The average time left and the
// drain on the charger come from `watch` (without one the average says N/A). A failed
// battery read also goes to `notices`. `lastOptimizeSaving`, the notice line's last word on
// what Optimize saved, is kept as one more line below them when there is one. With `use`, a button
// swaps the graph for what uses the battery.
QWidget* Battery_info(AppWindow& myWindow, QWidget* previousContent, const TranslationTable& resourceLanguage,
                      const Platform& platform, BatteryHistory* history = nullptr, NoticeSink notices = {},
                      const BatteryWatch* watch = nullptr, const std::string& lastOptimizeSaving = {},
                      BatteryUse* use = nullptr);

}  // namespace quorvane::gui
