#include "LiquidBattery/WaveFrame.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvane {

std::int64_t waveThreshold(int x, int width, int height, double phase) {
    const double t = (static_cast<double>(x) / static_cast<double>(width)) * 4 * std::numbers::pi + phase;
    const double waveY = 0.5 * static_cast<double>(height) + kAmplitude * std::sin(t);
    // A phase that has grown past every finite value would give a NaN sine; keep it level.
    if (!std::isfinite(waveY)) return static_cast<std::int64_t>(height / 2);
    return static_cast<std::int64_t>(waveY);
}

std::uint32_t pixelColor(int x, int y, int width, int height, double phase) {
    return y < waveThreshold(x, width, height, phase) ? kAirPixel : kLiquidPixel;
}

// The threshold lies in [trunc(middle - amplitude), trunc(middle + amplitude)]: rows above
// the first are air and rows from the last on are liquid at every phase.
RowBand waveBand(int height) {
    const double middle = 0.5 * static_cast<double>(height);
    const int first = static_cast<int>(middle - kAmplitude);
    const int last = static_cast<int>(middle + kAmplitude);
    return {std::clamp(first, 0, height), std::clamp(last, 0, height)};
}

void WaveFrame::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kAirPixel);
    thresholds_.assign(static_cast<std::size_t>(width_), 0);
}

void WaveFrame::computeThresholds(double phase) {
    for (int x = 0; x < width_; ++x) thresholds_[static_cast<std::size_t>(x)] = waveThreshold(x, width_, height_, phase);
}

void WaveFrame::renderRows(int first, int last) {
    const auto w = static_cast<std::size_t>(width_);
    for (int y = first; y < last; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x) row[x] = y < thresholds_[x] ? kAirPixel : kLiquidPixel;
    }
}

void WaveFrame::renderWhole(int width, int height, double phase) {
    if (width != width_ || height != height_) resize(width, height);
    computeThresholds(phase);
    const RowBand band = waveBand(height_);
    const auto w = static_cast<std::ptrdiff_t>(width_);
    std::fill(pixels_.begin(), pixels_.begin() + band.first * w, kAirPixel);
    renderRows(band.first, band.last);
    std::fill(pixels_.begin() + band.last * w, pixels_.end(), kLiquidPixel);
}

void WaveFrame::render(int width, int height, double phase) {
    if (width != width_ || height != height_) {
        renderWhole(width, height, phase);
        return;
    }
    computeThresholds(phase);
    const RowBand band = waveBand(height_);
    renderRows(band.first, band.last);
}

}  // namespace quorvane
