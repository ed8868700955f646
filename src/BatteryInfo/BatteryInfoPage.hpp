#pragma once
#include <QWidget>

#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The advanced battery page: twelve lines refreshed every second until "back".
QWidget* Battery_info(AppWindow& myWindow, QWidget* previousContent, const TranslationTable& resourceLanguage,
                      const Platform& platform);

}  // namespace quorvane::gui
