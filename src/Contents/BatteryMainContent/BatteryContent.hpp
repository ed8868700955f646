#pragma once
#include <QWidget>

#include <stop_token>

#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The main screen's battery panel; starts its 1 s update loop when a battery is present.
QWidget* BatteryContent(const Platform& platform, std::stop_token encerrarMain,
                        const TranslationTable& resourceLanguage);

}  // namespace quorvane::gui
