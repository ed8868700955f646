#include "Platform/Windows/ProcessOwner.hpp"

namespace quorvane::windows {

std::vector<ProcessEntry> entriesOwnedBy(const std::vector<ProcessEntry>& table, const std::string& owner,
                                         const OwnerLookup& ownerOf) {
    std::vector<ProcessEntry> owned;
    for (const ProcessEntry& entry : table) {
        auto found = ownerOf(entry.pid);
        if (found.ok() && found.value == owner) owned.push_back(entry);
    }
    return owned;
}

}  // namespace quorvane::windows
