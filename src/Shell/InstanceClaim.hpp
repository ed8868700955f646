#pragma once
// Start-up's use of SingleInstance for the data tree it runs in.
#include <memory>
#include <string>

#include "Gui/AppWindow.hpp"
#include "Gui/ScreenFollower.hpp"
#include "Shell/SingleInstance.hpp"
#include "Platform/Platform.hpp"

namespace quorvane::gui {

struct InstanceClaim {
    // Null when another instance runs (it was asked to come to the front: end with 0)
    // or when no claim could be made at all.
    std::unique_ptr<SingleInstance> instance;
    bool anotherRuns = false;
};

// Claims the tree at `canonicalRoot`. When no claim can be made the program runs anyway
// and says why on standard error: a start is never refused for a lock it cannot check.
InstanceClaim claimInstance(const std::string& canonicalRoot, const Platform& platform);

// Brings the window to the front whenever a later start asks, in whichever window draws
// it by then, and shown for the first time when the program started in the background.
void raiseOnRequest(SingleInstance& instance, ScreenFollower& window);

}  // namespace quorvane::gui
