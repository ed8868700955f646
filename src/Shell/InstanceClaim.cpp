/*
 * Turns the data tree's path into an instance address, tries to claim it, and ties a later start's
 * raise request to the window.
 */
#include "Shell/InstanceClaim.hpp"

#include "DataTree/DataTree.hpp"
#include "Gui/ScaledWindow.hpp"

namespace quorvane::gui {

InstanceClaim claimInstance(const std::string& canonicalRoot, const Platform& platform) {
    auto address = instanceAddress(dataTreeKey(canonicalRoot));
    if (!address.ok()) {
        platform.console.err("Quorvane runs without a single-instance check: " + *address.error + "\n");
        return {};
    }
    auto instance = std::make_unique<SingleInstance>(address.value, platform.pipe, platform.pipeServer);
    switch (instance->claim()) {
        case SingleInstance::Outcome::AnotherRuns: return {nullptr, true};
        case SingleInstance::Outcome::Unavailable:
            platform.console.err("Quorvane runs without a single-instance check: " + instance->failure() + "\n");
            break;
        case SingleInstance::Outcome::First: break;
    }
    // After a failed claim the object is still handed over, though it holds no lock, so a non-null
    // instance does not prove the claim.
    return {std::move(instance), false};
}

void raiseOnRequest(SingleInstance& instance, ScreenFollower& window) {
    // With the window as context, Qt drops the connection when the window goes, so the captured
    // reference is not used after that.
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] { window.bringForward(); });
}

}  // namespace quorvane::gui
