#include "BatteryUse/BatteryUse.hpp"

#include <algorithm>
#include <map>

#include "BatteryUse/IdleBaseline.hpp"
#include "Common/WriteFailure.hpp"

namespace quorvane {
namespace {

// A floor is written again only when it drops by more than this much.
constexpr double kRewriteFraction = 0.02;

}  // namespace

SplitGap batteryGap(const BatteryList& latest) {
    bool any = false;
    bool rateMissing = false;
    for (const auto& reading : latest.readings) {
        if (!reading) continue;
        any = true;
        if (reading->State == BatteryState::Charging || (reading->PowerOnline && !reading->Discharging))
            return SplitGap::Charging;
        if (!reading->RateReported || reading->RelativeCapacity) rateMissing = true;
    }
    if (!any) return SplitGap::NoBattery;
    if (rateMissing) return SplitGap::NoRate;
    return dischargeWatts(latest) ? SplitGap::None : SplitGap::NoBattery;
}

BatteryUse::BatteryUse(ProcessSampler& sampler, const PowerWindow& power, const Platform& platform)
    : sampler_(sampler), power_(power), platform_(platform) {
    auto kept = readIdleWatts(platform_.files);
    if (kept.ok()) idleWatts_ = kept.value;
    else platform_.console.err(*kept.error + "; the idle power is measured again\n");
}

void BatteryUse::sample(std::int64_t now) {
    // The sampler takes one call at a time; a report meanwhile waits for none of it.
    std::lock_guard sampling(samplingMutex_);
    auto taken = sampler_.sample();
    std::lock_guard lock(mutex_);
    if (!taken.ok()) {
        failure_ = *taken.error;
        return;
    }
    failure_.clear();
    // A clock set back starts the window afresh.
    if (!samples_.empty() && samples_.back().at > now) samples_.clear();
    keepChanges(now, std::move(taken.value));
    std::erase_if(samples_, [now](const TimedSample& kept) { return kept.at < now - kWindowSeconds; });
    keepLowerIdle();
}

namespace {

bool sameCounters(const ProcessActivity& a, const ProcessActivity& b) {
    return a.cpuNanoseconds == b.cpuNanoseconds && a.wakeups == b.wakeups && a.gpuNanoseconds == b.gpuNanoseconds;
}

}  // namespace

// Most processes do nothing between two samples; a kept sample holds only those that
// did (and those first seen), each with its figures from the sample before it, so a
// process's first and last look in any window still bound what it did there.
void BatteryUse::keepChanges(std::int64_t now, ActivitySample taken) {
    TimedSample kept{now, {{}, taken.machineBusyNanoseconds, taken.machineIdleNanoseconds, taken.discreteGpuAwake}};
    TimedSample* previous = samples_.empty() ? nullptr : &samples_.back();
    std::map<Identity, Seen> seen;
    holders_.clear();
    for (auto& process : taken.processes) {
        const Identity identity{process.pid, process.startTime};
        const auto before = lastSeen_.find(identity);
        const bool known = before != lastSeen_.end();
        bool storedNow = false;
        if (!known || !sameCounters(before->second.activity, process)) {
            if (known && previous != nullptr && !before->second.inPrevious)
                previous->sample.processes.push_back(before->second.activity);
            kept.sample.processes.push_back(process);
            storedNow = true;
        }
        if (process.holdsAwakeDiscreteGpu) holders_.push_back(process);
        seen.emplace(identity, Seen{std::move(process), storedNow});
    }
    lastSeen_ = std::move(seen);
    samples_.push_back(std::move(kept));
}

void BatteryUse::keepLowerIdle() {
    const auto steady = steadyIdleWatts(samples_, power_);
    if (!steady || (idleWatts_ && *steady >= *idleWatts_ * (1 - kRewriteFraction))) return;
    idleWatts_ = steady;
    const Error failed = writeIdleWatts(platform_.files, *steady);
    if (failed && !writeFailing_) printWriteFailure(platform_, kIdlePowerPath, *failed);
    writeFailing_ = failed.has_value();
}

UseReport BatteryUse::report(std::int64_t now, const BatteryList& latest) const {
    UseReport report;
    std::vector<TimedSample> window;
    {
        std::lock_guard lock(mutex_);
        report.idleWatts = idleWatts_;
        if (!failure_.empty()) {
            report.gap = SplitGap::Unreadable;
            report.failure = failure_;
            return report;
        }
        for (const auto& kept : samples_)
            if (kept.at >= now - kWindowSeconds) window.push_back(kept);
        // The discrete GPU's holders as the last sample found them, idle ones too.
        if (!window.empty())
            window.back().sample.processes.insert(window.back().sample.processes.end(), holders_.begin(),
                                                  holders_.end());
    }
    report.gap = batteryGap(latest);
    if (report.gap != SplitGap::None) return report;
    if (window.size() < 2 || window.back().at <= window.front().at) {
        report.gap = SplitGap::Gathering;
        return report;
    }
    report.seconds = window.back().at - window.front().at;
    report.drainWatts = power_.averageWatts(window.front().at, window.back().at);
    if (!report.drainWatts) {
        report.gap = SplitGap::Gathering;
        return report;
    }
    report.split = splitDrain(window, *report.drainWatts, report.idleWatts);
    return report;
}

}  // namespace quorvane
