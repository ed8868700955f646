#pragma once
#include <QWidget>

#include <stop_token>

#include "BatteryHistory/BatteryHistory.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The main screen's battery panel; starts its 1 s update loop when a battery is present.
// The loop hands every read to `history`, when there is one, to record. A failed
// battery read also goes to `notices`.
QWidget* BatteryContent(const Platform& platform, std::stop_token encerrarMain,
                        const TranslationTable& resourceLanguage, BatteryHistory* history = nullptr,
                        NoticeSink notices = {});

}  // namespace quorvane::gui
