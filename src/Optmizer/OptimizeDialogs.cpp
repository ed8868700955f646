#include "Optmizer/OptimizeDialogs.hpp"

namespace quorvane::gui {

// PLACEHOLDER until the optimizer lands.
void showOptimizeDialog(AppContext&) {}

}  // namespace quorvane::gui
