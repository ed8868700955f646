#pragma once
#include <QPushButton>
#include <QWidget>

#include "Gui/AppContext.hpp"

namespace quorvane::gui {

// Builds the main screen's seven pieces and wires the six buttons; returns the root
// container, already stored in context.mainContent.
QWidget* buildMainScreen(AppContext& context);

// Object names of the main screen's pieces, for tests and tools.
inline constexpr const char* kButtonNames[] = {
    "button_advancedInfo", "button_startOverlay", "button_reopenProcess",
    "button_optimization", "button_configurations", "button_informations",
};

}  // namespace quorvane::gui
