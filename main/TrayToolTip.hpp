#pragma once
#include <QString>

#include "Contents/BatteryMainContent/BatteryContent.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The tray icon's tool tip: "Quorvane", then the panel's charge, time and state with
// the panel's own captions, one a line; only the name before the first read.
QString trayToolTip(const PanelReading* reading, const TranslationTable& texts);

}  // namespace quorvane::gui
