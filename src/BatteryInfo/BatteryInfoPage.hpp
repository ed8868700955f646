#pragma once
#include <QWidget>

#include "BatteryHistory/BatteryHistory.hpp"
#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The advanced battery page: seventeen lines refreshed every second until "back", and
// beside them the graph of `history` (none without one). A failed battery read also goes
// to `notices`.
QWidget* Battery_info(AppWindow& myWindow, QWidget* previousContent, const TranslationTable& resourceLanguage,
                      const Platform& platform, BatteryHistory* history = nullptr, NoticeSink notices = {});

}  // namespace quorvane::gui
