#include "Contents/BatteryMainContent/BatteryContent.hpp"

#include "Gui/Widgets.hpp"

namespace quorvane::gui {

// PLACEHOLDER: an empty free container until the panel lands.
QWidget* BatteryContent(const Platform&, std::stop_token, const TranslationTable&) { return makeFreeContainer(nullptr); }

}  // namespace quorvane::gui
