#pragma once
#include <QPushButton>
#include <QWidget>

#include "Shell/AppContext.hpp"

namespace quorvane::gui {

// Builds the main screen's seven pieces and wires the six buttons; returns the root
// container, already stored in context.mainContent.
QWidget* buildMainScreen(AppContext& context);

}  // namespace quorvane::gui
