#pragma once
#include <QWidget>

#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// The settings page: the whitelist editor and the language selector.
QWidget* Configurations_function(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform);

}  // namespace quorvane::gui
