#include "LiquidBattery/LiquidBatteryView.hpp"

#include "Gui/Widgets.hpp"

namespace quorvane::gui {

// PLACEHOLDER: an empty free container until the gauge lands.
QWidget* LiquidBattery_function(const Platform&, std::stop_token) { return makeFreeContainer(nullptr); }

}  // namespace quorvane::gui
