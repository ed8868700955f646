#pragma once
// The machine's idle floor: the lowest steady power seen while the processors were
// nearly idle. It is kept in logs/idlePower.txt, one figure in watts with a decimal
// point ("5.25"), so the drain can be split from the first minute of the next start.
#include <optional>
#include <string>
#include <vector>

#include "BatteryHistory/PowerWindow.hpp"
#include "BatteryUse/DrainSplit.hpp"
#include "Platform/FileSystem.hpp"

namespace quorvane {

inline constexpr const char* kIdlePowerPath = "logs/idlePower.txt";

// The kept floor; none when the file is missing. A file that holds anything but one
// plausible figure gives none and its error: the next floor measured replaces it.
Result<std::optional<double>> readIdleWatts(const FileSystem& files);
Error writeIdleWatts(FileSystem& files, double watts);

// The mean power over the last minute of `samples` when it was a steady idle: at least
// a minute of samples, the processors busy under 5 % of the time, and the power of each
// interval between samples within 10 % of the mean. None otherwise.
std::optional<double> steadyIdleWatts(const std::vector<TimedSample>& samples, const PowerWindow& power);

}  // namespace quorvane
