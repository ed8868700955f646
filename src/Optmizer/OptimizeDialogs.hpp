#pragma once
#include "Optmizer/ProgramCloser.hpp"
#include "Shell/AppContext.hpp"

namespace quorvane::gui {

// The optimize button's handler: confirmation, the run (programs asked to close, a
// progress dialog while they end), then the information dialog, which names what still
// runs and offers to force it closed.
void showOptimizeDialog(AppContext& context);

// Shows the progress of `closer` over the window ("Closing N programs…") and looks at it
// in steps from the event loop until it is done; the window keeps drawing meanwhile.
// The closer must have been asked (askAll) or forced already.
void waitWithProgress(AppContext& context, ProgramCloser& closer);

}  // namespace quorvane::gui
