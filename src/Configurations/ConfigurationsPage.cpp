#include "Configurations/ConfigurationsPage.hpp"

namespace quorvane::gui {

// PLACEHOLDER: the button does nothing until the page lands.
QWidget* Configurations_function(AppWindow&, QWidget*, const TranslationTable&, const Platform&) { return nullptr; }

}  // namespace quorvane::gui
