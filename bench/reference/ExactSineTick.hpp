#pragma once
// The gauge's tick as it was before the frame kept its column sines: one exact sine per
// column, then each column's surface moved. Kept as the yardstick for WaveFrame::render.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "LiquidBattery/WaveFrame.hpp"

namespace quorvane::reference {

class ExactSineTick {
public:
    ExactSineTick(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, kAirPixel),
          surface_(static_cast<std::size_t>(width), 0) {}

    void render(double phase) {
        const auto w = static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x) {
            int& surface = surface_[static_cast<std::size_t>(x)];
            const int row = static_cast<int>(
                std::clamp<std::int64_t>(waveThreshold(x, width_, height_, phase), 0, height_));
            const std::uint32_t colour = row < surface ? kLiquidPixel : kAirPixel;
            std::uint32_t* pixel = pixels_.data() + static_cast<std::size_t>(std::min(surface, row)) * w + x;
            for (int y = std::min(surface, row); y < std::max(surface, row); ++y, pixel += w) *pixel = colour;
            surface = row;
        }
    }
    const std::uint32_t* pixels() const { return pixels_.data(); }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::vector<int> surface_;
};

}  // namespace quorvane::reference
