#include "Platform/Windows/ProcessSampler.hpp"

#include <windows.h>

#include <algorithm>

#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

std::uint64_t ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

constexpr std::uint64_t kNanosecondsPerTick = 100;

void readMachineTimes(ActivitySample& sample) {
    FILETIME idle{}, kernel{}, user{};
    if (!GetSystemTimes(&idle, &kernel, &user)) return;
    // The kernel time includes the idle time.
    const std::uint64_t busy = ticks(kernel) - std::min(ticks(kernel), ticks(idle)) + ticks(user);
    sample.machineBusyNanoseconds = busy * kNanosecondsPerTick;
    sample.machineIdleNanoseconds = ticks(idle) * kNanosecondsPerTick;
}

}  // namespace

Result<ActivitySample> WindowsProcessSampler::sample() {
    auto own = windows::ownerSid(GetCurrentProcess());
    if (!own.ok()) return Result<ActivitySample>::failure("could not get Processes " + *own.error);
    auto table = windows::takeProcessSnapshot();
    if (!table.ok()) return Result<ActivitySample>::failure("could not get Processes " + *table.error);
    ++samples_;
    ActivitySample sample;
    readMachineTimes(sample);
    for (const auto& entry : table.value) {
        windows::Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(entry.pid)));
        if (!process) continue;
        FILETIME creation{}, exit{}, kernel{}, user{};
        if (!GetProcessTimes(process.get(), &creation, &exit, &kernel, &user)) continue;
        Known& known = known_[entry.pid];
        if (known.seenAt == 0 || known.creation != ticks(creation) || known.name != entry.name) {
            auto owner = windows::ownerSid(process.get());
            known = Known{entry.name, ticks(creation), owner.ok() && owner.value == own.value, 0};
        }
        known.seenAt = samples_;
        if (!known.own) continue;
        ProcessActivity activity;
        activity.pid = entry.pid;
        activity.startTime = known.creation;
        activity.name = entry.name;
        activity.cpuNanoseconds = (ticks(kernel) + ticks(user)) * kNanosecondsPerTick;
        sample.processes.push_back(std::move(activity));
    }
    std::erase_if(known_, [this](const auto& known) { return known.second.seenAt != samples_; });
    std::sort(sample.processes.begin(), sample.processes.end(),
              [](const ProcessActivity& a, const ProcessActivity& b) { return a.pid < b.pid; });
    return Result<ActivitySample>::success(std::move(sample));
}

std::unique_ptr<ProcessSampler> makeOsProcessSampler() { return std::make_unique<WindowsProcessSampler>(); }

}  // namespace quorvane
