#pragma once
// The liquid gauge's image: green liquid under a two-period sine surface, "air" above it.
// Pixels are 32-bit premultiplied 0xAARRGGBB words, rows `width` words apart.
#include <cstdint>
#include <vector>

namespace quorvane {

inline constexpr double kAmplitude = 10.0;  // crest height in image pixels
inline constexpr double kPhaseStep = 0.07;  // radians per animation tick
// Liquid (20, 200, 110, 255); air (23, 23, 23, 0), which adds 23 to every channel behind it.
inline constexpr std::uint32_t kLiquidPixel = 0xFF14C86Eu;
inline constexpr std::uint32_t kAirPixel = 0x00171717u;

// Row of the surface at column x: (x / w) x 4 x pi + phase, sine, truncated toward zero.
std::int64_t waveThreshold(int x, int width, int height, double phase);
// The plain colour rule for one pixel, one sine per call.
std::uint32_t pixelColor(int x, int y, int width, int height, double phase);

// Rows [first, last) that the surface can cross at any phase; every row above is air and
// every row below is liquid.
struct RowBand {
    int first = 0;
    int last = 0;
};
RowBand waveBand(int height);

// The image buffer, kept between frames. The first render at a size fills every row;
// later ones at the same size rewrite only the band.
class WaveFrame {
public:
    void render(int width, int height, double phase);
    // Fills every row, whatever was there before.
    void renderWhole(int width, int height, double phase);

    const std::uint32_t* pixels() const { return pixels_.data(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void resize(int width, int height);
    void computeThresholds(double phase);
    void renderRows(int first, int last);

    std::vector<std::uint32_t> pixels_;
    std::vector<std::int64_t> thresholds_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace quorvane
