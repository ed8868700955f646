#include "BatteryInfo/BatteryInfoPage.hpp"

namespace quorvane::gui {

// PLACEHOLDER: the button does nothing until the page lands.
QWidget* Battery_info(AppWindow&, QWidget*, const TranslationTable&, const Platform&) { return nullptr; }

}  // namespace quorvane::gui
