#include "LiquidBattery/WaveFrame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quorvane {
namespace {

// The sine's argument at column x before the phase is added.
double columnAngle(int x, int width) {
    return (static_cast<double>(x) / static_cast<double>(width)) * 4 * std::numbers::pi;
}

double ulpOf(double value) { return std::nextafter(value, std::numeric_limits<double>::infinity()) - value; }

}  // namespace

std::int64_t waveThreshold(int x, int width, int height, double phase) {
    const double t = columnAngle(x, width) + phase;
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

WaveColours shownOver(std::uint32_t backdrop) {
    std::uint32_t air = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sum = ((backdrop >> shift) & 0xFFu) + ((kAirPixel >> shift) & 0xFFu);
        air |= std::min(sum, 0xFFu) << shift;
    }
    return {air, kLiquidPixel};
}

void WaveFrame::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    band_ = waveBand(height_);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(band_.last - band_.first), colours_.air);
    surface_.assign(static_cast<std::size_t>(width_), 0);
    columnSine_.resize(static_cast<std::size_t>(width_));
    columnCosine_.resize(static_cast<std::size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        columnSine_[static_cast<std::size_t>(x)] = std::sin(columnAngle(x, width_));
        columnCosine_[static_cast<std::size_t>(x)] = std::cos(columnAngle(x, width_));
    }
}

// sin(a + phase) = sin a cos phase + cos a sin phase differs from the sine of the rounded
// sum by at most half an ulp of the sum plus a few ulps of 1; the margin bounds ten times
// that (the amplitude), and the rounding of the height, many times over.
WaveFrame::PhaseTerms WaveFrame::phaseTerms(double phase) const {
    if (!std::isfinite(phase)) return {};
    const double largest = std::fabs(phase) + 4 * std::numbers::pi;
    const double height = 0.5 * static_cast<double>(height_) + kAmplitude;
    const double margin = kAmplitude * 4 * ulpOf(largest) + 4 * ulpOf(height) + 1e-9;
    return {true, std::sin(phase), std::cos(phase), margin};
}

// A pixel is air when y < threshold; for y in [0, height) the clamped row says the same.
// The threshold never leaves the band (waveBand), so neither does the row.
// The row truncates the surface's height, which changes only at whole numbers: when the
// height worked out from the column's terms is farther than the margin from any, it
// truncates as the exact one does; otherwise the column takes the exact sine.
int WaveFrame::surfaceRow(int x, double phase, const PhaseTerms& terms) const {
    const auto column = static_cast<std::size_t>(x);
    const double sine = columnSine_[column] * terms.cosine + columnCosine_[column] * terms.sine;
    const double waveY = 0.5 * static_cast<double>(height_) + kAmplitude * sine;
    // |waveY| <= height / 2 + amplitude, so the cast is defined.
    const auto truncated = static_cast<std::int64_t>(waveY);
    const double fraction = std::fabs(waveY - static_cast<double>(truncated));
    const bool clearOfWholes = fraction > terms.margin && fraction < 1 - terms.margin;
    const std::int64_t threshold = terms.usable && clearOfWholes ? truncated : waveThreshold(x, width_, height_, phase);
    return static_cast<int>(std::clamp<std::int64_t>(threshold, band_.first, band_.last));
}

// Rows between the old and the new surface change kind; every other pixel stays.
void WaveFrame::moveSurface(int x, int from, int to) {
    const std::uint32_t colour = to < from ? colours_.liquid : colours_.air;
    const auto w = static_cast<std::size_t>(width_);
    std::uint32_t* pixel = pixels_.data() + static_cast<std::size_t>(std::min(from, to) - band_.first) * w +
                           static_cast<std::size_t>(x);
    for (int y = std::min(from, to); y < std::max(from, to); ++y, pixel += w) *pixel = colour;
}

void WaveFrame::renderWhole(int width, int height, double phase) {
    if (width != width_ || height != height_) resize(width, height);
    const PhaseTerms terms = phaseTerms(phase);
    for (int x = 0; x < width_; ++x) surface_[static_cast<std::size_t>(x)] = surfaceRow(x, phase, terms);
    const auto w = static_cast<std::ptrdiff_t>(width_);
    for (int y = band_.first; y < band_.last; ++y) {
        std::uint32_t* row = pixels_.data() + (y - band_.first) * w;
        for (std::ptrdiff_t x = 0; x < w; ++x)
            row[x] = y < surface_[static_cast<std::size_t>(x)] ? colours_.air : colours_.liquid;
    }
}

std::uint32_t WaveFrame::pixel(int x, int y) const {
    if (y < band_.first) return colours_.air;
    if (y >= band_.last) return colours_.liquid;
    return pixels_[static_cast<std::size_t>(y - band_.first) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void WaveFrame::render(int width, int height, double phase) {
    if (width != width_ || height != height_) {
        renderWhole(width, height, phase);
        return;
    }
    const PhaseTerms terms = phaseTerms(phase);
    for (int x = 0; x < width_; ++x) {
        int& surface = surface_[static_cast<std::size_t>(x)];
        const int row = surfaceRow(x, phase, terms);
        if (row != surface) moveSurface(x, surface, row);
        surface = row;
    }
}

}  // namespace quorvane
