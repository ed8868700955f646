#pragma once
#include <QWidget>

#include <string>

#include "Gui/AppWindow.hpp"
#include "Shell/Services.hpp"

namespace quorvane::gui {

// The advanced battery page: eighteen lines refreshed every second until "back", and
// beside them the graph of the services' history (none without one). The average time
// left and the drain on the charger come from their watch (without one the average says
// N/A). A failed battery read also goes to the notice line. `lastOptimizeSaving`, the
// notice line's last word on what Optimize saved, is kept as one more line below them
// when there is one. With the services' battery use, a button swaps the graph for what
// uses the battery.
QWidget* Battery_info(AppWindow& myWindow, QWidget* previousContent, const Services& services,
                      const std::string& lastOptimizeSaving = {});

}  // namespace quorvane::gui
