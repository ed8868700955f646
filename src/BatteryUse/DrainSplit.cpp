/*
 * Works out how much of a battery drain each program caused. The counters' growth between a
 * process's first and last look is summed by program name, and each sum is divided by the
 * machine's busy time to give a share. The shares divide the power above the idle floor, and what
 * they don't take is left to system and screen. The functions keep no state, so the result depends
 * on the window and the two power figures alone.
 */
#include "BatteryUse/DrainSplit.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace quorvane {
namespace {

struct Totals {
    std::uint64_t cpu = 0;
    std::uint64_t gpu = 0;
    std::uint64_t wakeups = 0;
    bool wakeupsKnown = false;
};

struct Span {
    ProcessActivity first;
    ProcessActivity last;
};

// A counter that went back counts as no growth; a plain unsigned subtraction would wrap round to a
// huge figure.
std::uint64_t grown(std::uint64_t from, std::uint64_t to) { return to > from ? to - from : 0; }

// Each process's first and last look within the window, by id and start time.
std::map<std::pair<std::int32_t, std::uint64_t>, Span> processSpans(const std::vector<TimedSample>& window) {
    std::map<std::pair<std::int32_t, std::uint64_t>, Span> spans;
    for (const auto& timed : window)
        for (const auto& process : timed.sample.processes) {
            // The first look is stored as both ends, so a process seen once has grown by nothing.
            // Later looks move only the end, which relies on the window being oldest first.
            auto [place, isNew] = spans.try_emplace({process.pid, process.startTime}, Span{process, process});
            if (!isNew) place->second.last = process;
        }
    return spans;
}

std::map<std::string, Totals> totalsByName(const std::vector<TimedSample>& window) {
    std::map<std::string, Totals> byName;
    for (const auto& [identity, span] : processSpans(window)) {
        Totals& totals = byName[span.last.name];
        totals.cpu += grown(span.first.cpuNanoseconds, span.last.cpuNanoseconds);
        totals.gpu += grown(span.first.gpuNanoseconds.value_or(0), span.last.gpuNanoseconds.value_or(0));
        if (span.first.wakeups && span.last.wakeups) {
            totals.wakeups += grown(*span.first.wakeups, *span.last.wakeups);
            totals.wakeupsKnown = true;
        }
    }
    return byName;
}

std::vector<std::string> discreteGpuHolders(const ActivitySample& last) {
    std::vector<std::string> names;
    for (const auto& process : last.processes)
        if (process.holdsAwakeDiscreteGpu) names.push_back(process.name);
    return names;
}

}  // namespace

// With a drain of 11 W and a floor of 5 W, 6 W are shared out. If the machine was busy for 50 s of
// CPU and 10 s of GPU time, a program with 20 s and 10 s has a share of 30/60 and gets 3 W,
// leaving 8 W for system and screen if no other program was busy.
DrainSplit splitDrain(const std::vector<TimedSample>& window, double drainWatts, std::optional<double> idleWatts) {
    DrainSplit split;
    if (window.size() < 2) return split;
    const TimedSample& first = window.front();
    const TimedSample& last = window.back();
    split.discreteGpuAwake = last.sample.discreteGpuAwake;
    const auto byName = totalsByName(window);
    std::uint64_t userCpu = 0;
    std::uint64_t gpu = 0;
    for (const auto& [name, totals] : byName) {
        userCpu += totals.cpu;
        gpu += totals.gpu;
    }
    // The user's programs cannot have been busier than the whole machine; where the two
    // counts disagree (their ticks are rounded apart), the larger one is the whole.
    const std::uint64_t machineCpu = std::max(
        grown(first.sample.machineBusyNanoseconds, last.sample.machineBusyNanoseconds), userCpu);
    // The CPU part is at least the programs' sum and the GPU part is exactly theirs, so the shares
    // add up to at most 1, apart from rounding.
    const double busy = static_cast<double>(machineCpu) + static_cast<double>(gpu);
    const double seconds = static_cast<double>(std::max<std::int64_t>(last.at - first.at, 1));
    // A drain of 4 W against a floor of 5 W leaves nothing to share out: programs get 0 W and the
    // rest keeps all 4 W.
    const std::optional<double> aboveIdle = idleWatts ? std::optional<double>(std::max(0.0, drainWatts - *idleWatts))
                                                      : std::nullopt;
    const auto holders = discreteGpuHolders(last.sample);
    double attributed = 0;
    for (const auto& [name, totals] : byName) {
        const bool holds = std::find(holders.begin(), holders.end(), name) != holders.end();
        const double used = static_cast<double>(totals.cpu) + static_cast<double>(totals.gpu);
        if (used <= 0 && !holds) continue;
        ProgramUse program;
        program.name = name;
        program.share = busy > 0 ? used / busy : 0;
        if (aboveIdle) {
            program.watts = program.share * *aboveIdle;
            attributed += *program.watts;
        }
        if (totals.wakeupsKnown) program.wakeupsPerSecond = static_cast<double>(totals.wakeups) / seconds;
        program.keepsDiscreteGpuAwake = holds;
        split.programs.push_back(std::move(program));
    }
    // Programs with equal shares keep the map's order by name.
    std::stable_sort(split.programs.begin(), split.programs.end(),
                     [](const ProgramUse& a, const ProgramUse& b) { return a.share > b.share; });
    if (aboveIdle) split.systemAndScreenWatts = std::max(0.0, drainWatts - attributed);
    return split;
}

WattRange wattRange(double watts) {
    // NaN, infinite and negative figures become 0; the cap of a million below keeps the rounded
    // ends within an int.
    if (!std::isfinite(watts) || watts < 0) watts = 0;
    WattRange range;
    range.low = static_cast<int>(std::lround(std::min(watts, 1e6) * 0.75));
    range.high = static_cast<int>(std::lround(std::min(watts, 1e6) * 1.25));
    range.underOne = range.high < 1;
    return range;
}

}  // namespace quorvane
