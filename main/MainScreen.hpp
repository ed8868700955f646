#pragma once
#include <QPushButton>
#include <QWidget>

#include "Shell/AppContext.hpp"
#include "MainPicture.hpp"

namespace quorvane::gui {

// Builds the main screen's seven pieces and wires the six buttons; returns the root
// container, already stored in context.mainContent. The picture is read here unless
// its reading was started ahead.
QWidget* buildMainScreen(AppContext& context, MainPicture picture = {});

}  // namespace quorvane::gui
