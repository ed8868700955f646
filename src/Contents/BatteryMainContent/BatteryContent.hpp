#pragma once
#include <QWidget>

#include <stop_token>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The main screen's battery panel; starts its 1 s update loop when a battery is present.
// The loop hands every read to `history` and `watch`, when there are, to record; what
// the watch has to tell, and a failed battery read, go to `notices`, and a low-battery
// alert also to `desktop`.
QWidget* BatteryContent(const Platform& platform, std::stop_token encerrarMain,
                        const TranslationTable& resourceLanguage, BatteryHistory* history = nullptr,
                        NoticeSink notices = {}, BatteryWatch* watch = nullptr, NoticeSink desktop = {});

}  // namespace quorvane::gui
