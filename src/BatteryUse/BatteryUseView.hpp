#pragma once
// The programs that used the battery over the last minutes, with their share of the
// busy time and their watts, sampled and refreshed every few seconds while shown.
#include <QWidget>

#include "BatteryUse/BatteryUse.hpp"
#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The view's top programs (system and screen comes below them).
inline constexpr std::size_t kBatteryUseRows = 8;

// The panel, its own loop started; deleting it stops the loop.
QWidget* makeBatteryUseView(BatteryUse& use, const TranslationTable& resourceLanguage, const Platform& platform,
                            QWidget* parent = nullptr);

}  // namespace quorvane::gui
