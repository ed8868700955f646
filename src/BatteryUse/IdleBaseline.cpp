/*
 * Finds the machine's idle power and keeps it in a small text file. steadyIdleWatts looks for a
 * quiet, even stretch at the end of the samples and returns its mean power; the caller decides
 * whether to store it. Measuring, writing and reading use the same plausible range, so the reader
 * doesn't refuse what was measured and stored.
 */
#include "BatteryUse/IdleBaseline.hpp"

#include <cmath>

#include "Common/NumberText.hpp"

namespace quorvane {
namespace {

constexpr std::int64_t kSteadySeconds = 60;
constexpr double kIdleBusyFraction = 0.05;
constexpr double kSteadySpread = 0.10;
// A laptop draws more than a tenth of a watt and less than a kilowatt.
constexpr double kLowestPlausible = 0.1;
constexpr double kHighestPlausible = 1000;

bool plausible(double watts) { return std::isfinite(watts) && watts >= kLowestPlausible && watts <= kHighestPlausible; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    return text;
}

}  // namespace

Result<std::optional<double>> readIdleWatts(const FileSystem& files) {
    using Read = Result<std::optional<double>>;
    auto status = files.status(kIdlePowerPath);
    // A missing file is the normal first start and no error; a failed status check goes on to the
    // read, whose own error is then returned.
    if (status.ok() && status.value == FileStatus::Missing) return Read::success(std::nullopt);
    auto text = files.readWhole(kIdlePowerPath);
    if (!text.ok()) return Read::failure(*text.error);
    const auto watts = parseNumber<double>(trimmed(text.value));
    if (!watts || !plausible(*watts)) return Read::failure(std::string(kIdlePowerPath) + ": not a power in watts");
    return Read::success(*watts);
}

Error writeIdleWatts(FileSystem& files, double watts) {
    if (!plausible(watts)) return std::string("not a plausible idle power");
    return files.replaceWhole(kIdlePowerPath, fixedDecimals(watts, 2) + "\n");
}

std::optional<double> steadyIdleWatts(const std::vector<TimedSample>& samples, const PowerWindow& power) {
    if (samples.size() < 2) return std::nullopt;
    const TimedSample& last = samples.back();
    std::size_t firstIndex = samples.size() - 1;
    while (firstIndex > 0 && last.at - samples[firstIndex].at < kSteadySeconds) --firstIndex;
    // With samples at 0, 30, 65 and 95 s, the walk back stops at 30 s and the stretch is 65 s
    // long. It can also end at the oldest sample with too short a stretch, hence the next check.
    const TimedSample& first = samples[firstIndex];
    if (last.at - first.at < kSteadySeconds) return std::nullopt;
    const auto busy = static_cast<double>(last.sample.machineBusyNanoseconds - first.sample.machineBusyNanoseconds);
    const auto idle = static_cast<double>(last.sample.machineIdleNanoseconds - first.sample.machineIdleNanoseconds);
    // Counters that went back are refused before the differences are used. Busy for 2 s of 80 s
    // passes at 2.5 %; 4 s is exactly 5 % and doesn't.
    if (last.sample.machineBusyNanoseconds < first.sample.machineBusyNanoseconds ||
        last.sample.machineIdleNanoseconds < first.sample.machineIdleNanoseconds || busy + idle <= 0 ||
        busy / (busy + idle) >= kIdleBusyFraction)
        return std::nullopt;
    const auto mean = power.averageWatts(first.at, last.at);
    if (!mean || !plausible(*mean)) return std::nullopt;
    // A burst and a lull can cancel out in the mean, so each interval is checked too: around 6 W
    // it must lie between 5.4 and 6.6 W.
    for (std::size_t i = firstIndex; i + 1 < samples.size(); ++i) {
        const auto part = power.averageWatts(samples[i].at, samples[i + 1].at);
        if (!part || std::abs(*part - *mean) > kSteadySpread * *mean) return std::nullopt;
    }
    return mean;
}

}  // namespace quorvane
