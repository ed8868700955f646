#pragma once
#include "Shell/AppContext.hpp"

namespace quorvane::gui {

// The optimize button's handler: confirmation, the run, then the information dialog.
void showOptimizeDialog(AppContext& context);

}  // namespace quorvane::gui
