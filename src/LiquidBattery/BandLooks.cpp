#include "LiquidBattery/BandLooks.hpp"

#include <algorithm>
#include <utility>

namespace quorvane {

BandLooks::BandLooks(int width, int height, std::vector<std::uint32_t> overAir, std::vector<std::uint32_t> overLiquid)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), overAir_(std::move(overAir)),
      overLiquid_(std::move(overLiquid)) {
    const auto size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    overAir_.resize(size);
    overLiquid_.resize(size);
}

// Row by row, so that each row of the target is written front to back.
void BandLooks::compose(std::span<const int> surfaceRows, int firstRow, std::uint32_t* target,
                        std::ptrdiff_t targetStride) const {
    const auto columns = static_cast<std::ptrdiff_t>(
        std::min<std::size_t>(static_cast<std::size_t>(width_), surfaceRows.size()));
    const auto w = static_cast<std::ptrdiff_t>(width_);
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* air = overAir_.data() + y * w;
        const std::uint32_t* liquid = overLiquid_.data() + y * w;
        std::uint32_t* row = target + y * targetStride;
        const int rasterRow = firstRow + y;
        for (std::ptrdiff_t x = 0; x < columns; ++x)
            row[x] = rasterRow < surfaceRows[static_cast<std::size_t>(x)] ? air[x] : liquid[x];
    }
}

// Column by column: a tick moves each column's surface by a row or two at most.
void BandLooks::update(std::span<const int> shownRows, std::span<const int> surfaceRows, int firstRow,
                       std::uint32_t* target, std::ptrdiff_t targetStride) const {
    const std::size_t columns = std::min({static_cast<std::size_t>(width_), surfaceRows.size(), shownRows.size()});
    const auto w = static_cast<std::ptrdiff_t>(width_);
    for (std::size_t x = 0; x < columns; ++x) {
        const int shown = shownRows[x];
        const int surface = surfaceRows[x];
        if (shown == surface) continue;
        // Band rows between the two surfaces: air above the new one, liquid from it down.
        const int from = std::clamp(std::min(shown, surface) - firstRow, 0, height_);
        const int to = std::clamp(std::max(shown, surface) - firstRow, 0, height_);
        const std::vector<std::uint32_t>& look = surface > shown ? overAir_ : overLiquid_;
        const auto column = static_cast<std::ptrdiff_t>(x);
        for (std::ptrdiff_t y = from; y < to; ++y)
            target[y * targetStride + column] = look[static_cast<std::size_t>(y * w + column)];
    }
}

}  // namespace quorvane
