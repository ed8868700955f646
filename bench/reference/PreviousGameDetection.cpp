#include "reference/PreviousGameDetection.hpp"

#include <algorithm>

#include "Platform/Linux/ProcFiles.hpp"

namespace quorvane::reference {

PreviousGameDetection::PreviousGameDetection(std::string root, unsigned ownerUid, std::vector<std::string> games)
    : root_(std::move(root)), ownerUid_(ownerUid), games_(std::move(games)) {}

bool PreviousGameDetection::mayHaveNewProcesses() const {
    if (startsPending_ || !lastPidBeforeListing_) return true;
    const auto lastPid = procfs::lastPidGivenOut(root_);
    return !lastPid.ok() || lastPid.value != *lastPidBeforeListing_;
}

std::vector<std::pair<std::int32_t, std::uint64_t>> PreviousGameDetection::listStarts() {
    const auto lastPid = procfs::lastPidGivenOut(root_);
    auto entries = procfs::listPidEntries(root_);
    lastPidBeforeListing_ = lastPid.ok() ? std::optional<std::int64_t>(lastPid.value) : std::nullopt;
    startsPending_ = false;
    ++startsGeneration_;
    std::vector<std::pair<std::int32_t, std::uint64_t>> starts;
    for (const auto& entry : entries.value) {
        auto [known, isNew] = starts_.try_emplace(entry.pid);
        KnownStart& start = known->second;
        if (isNew || start.inode != entry.inode) {
            start = {entry.inode, 0, false, false, startsGeneration_};
            startsPending_ = true;
            continue;
        }
        start.generation = startsGeneration_;
        if (!start.read) {
            auto time = procfs::startTime(root_, entry.pid);
            auto owner = procfs::realUid(root_, entry.pid);
            if (!time.ok() || !owner.ok()) {
                starts_.erase(known);
                continue;
            }
            start.startTime = time.value;
            start.own = owner.value == ownerUid_;
            start.read = true;
        }
        if (start.own) starts.emplace_back(entry.pid, start.startTime);
    }
    std::erase_if(starts_, [this](const auto& known) { return known.second.generation != startsGeneration_; });
    std::sort(starts.begin(), starts.end());
    return starts;
}

bool PreviousGameDetection::poll() {
    if (!inSession_ && !mayHaveNewProcesses()) return false;
    ++generation_;
    for (const auto& start : listStarts()) {
        Seen& seen = seen_[start];
        seen.generation = generation_;
        if (seen.sightings < 2) {
            auto name = procfs::imageName(root_, start.first);
            seen.name = name.ok() ? std::move(name.value) : std::string();
            seen.game = std::find(games_.begin(), games_.end(), seen.name) != games_.end();
            ++seen.sightings;
        }
    }
    std::erase_if(seen_, [this](const auto& entry) { return entry.second.generation != generation_; });
    inSession_ = std::any_of(seen_.begin(), seen_.end(), [](const auto& entry) { return entry.second.game; });
    return inSession_;
}

}  // namespace quorvane::reference
