#pragma once
// The batteries' power over the last few minutes, one sample per reading, to tell what a
// step such as Optimize saved: the average before it against the average after it.
// Safe to call from several threads.
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/BatteryReader.hpp"

namespace quorvane {

// The power the batteries give, in W: the sum of their rates while every one of them
// discharges and reports a rate; none otherwise (no battery, charging, a failed read).
std::optional<double> dischargeWatts(const BatteryList& list);

class PowerWindow {
public:
    // How far back samples are kept, in seconds.
    static constexpr std::int64_t kKeptSeconds = 300;

    void observe(const BatteryList& list, std::int64_t now);
    // The mean power of the samples taken in [from, to]; none when there is none, or
    // when any of them could not be measured.
    std::optional<double> averageWatts(std::int64_t from, std::int64_t to) const;

private:
    struct Sample {
        std::int64_t time = 0;
        std::optional<double> watts;
    };
    mutable std::mutex mutex_;
    std::deque<Sample> samples_;
};

// The three figures of the saving line, each with one decimal: before, after, and the
// change (with a sign: "−4.3", "+0.2", "0.0"); none unless both were measured.
std::optional<std::array<std::string, 3>> powerSavingFigures(std::optional<double> before, std::optional<double> after);

}  // namespace quorvane
