#pragma once
#include "Optmizer/ProgramCloser.hpp"
#include <QObject>

#include <string>

#include "Shell/Services.hpp"

namespace quorvane::gui {

// What the notice line last said Optimize saved, kept for the advanced page. A saving
// measured after its holder is gone is shown on the notice line only.
class OptimizeSaving : public QObject {
public:
    using QObject::QObject;
    const std::string& lastSaid() const { return lastSaid_; }
    void record(std::string said) { lastSaid_ = std::move(said); }

private:
    std::string lastSaid_;
};

// The optimize button's handler: confirmation, the run (programs asked to close, a
// progress dialog while they end), then the information dialog, which names what still
// runs and offers to force it closed. What the run saved goes to `saving` once measured.
void showOptimizeDialog(const Services& services, OptimizeSaving& saving);

// Shows the progress of `closer` over the window ("Closing N programs…") and looks at it
// in steps from the event loop until it is done; the window keeps drawing meanwhile.
// The closer must have been asked (askAll) or forced already.
void waitWithProgress(const Services& services, ProgramCloser& closer);

}  // namespace quorvane::gui
