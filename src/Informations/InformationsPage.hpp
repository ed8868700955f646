#pragma once
#include <QWidget>

#include <string_view>

#include "Gui/AppWindow.hpp"
#include "Shell/Services.hpp"

namespace quorvane::gui {

// 20 after the two warning prefixes that need room, 0 otherwise.
int warningOffset(std::string_view attentionText);

// The help page: 22 help and battery-care lines and the back button "Voltar".
QWidget* Informations_function(AppWindow& myWindow, QWidget* previousContent, const Services& services);

}  // namespace quorvane::gui
