#pragma once
// The settings page's row for the low-battery alerts: the percentages as a list to edit
// and a button that saves them into the settings file.
#include <QWidget>

#include <functional>
#include <vector>

#include "Gui/NoticeLine.hpp"
#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// `saved` receives each list that reached the file.
QWidget* makeLowBatteryAlertsRow(const TranslationTable& resourceLanguage, const Platform& platform,
                                 NoticeLine& notices, std::function<void(std::vector<int>)> saved);

}  // namespace quorvane::gui
