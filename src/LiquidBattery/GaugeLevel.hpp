#pragma once
// Where the gauge's raster sits: its top edge moves 2.05 units per percent of charge.
#include <chrono>
#include <optional>

#include "Platform/Platform.hpp"

namespace quorvane {

inline constexpr float kDesktopTop = 57.5f;  // the 50 % level, shown without a battery
inline constexpr int kRasterX = 255;
inline constexpr int kRasterWidth = 202;
inline constexpr int kRasterHeight = 575;
// The gauge's tick: one wave step and one battery read, then this sleep.
inline constexpr auto kGaugeTimeStep = std::chrono::milliseconds(130);

// (205 - p / 100 x 205) + (-45) in single precision; 160 at 0 %, -45 at 100 %.
float gaugeTopFor(double percentage);

// The top for this tick: the desktop level without a laptop; otherwise the last battery
// whose charge is a finite figure, or nothing (the raster stays where it is).
std::optional<float> gaugeTop(bool laptop, const BatteryList& list);
// Reads the batteries (ignoring the error) when `laptop` is set.
std::optional<float> readGaugeTop(const Platform& platform, bool laptop);

// The whole-unit position for a widget; the value is finite, far values are clamped.
int gaugeTopUnits(float top);

}  // namespace quorvane
