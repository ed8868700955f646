#pragma once
// The liquid gauge's image: green liquid under a two-period sine surface, "air" above it.
// Pixels are 32-bit premultiplied 0xAARRGGBB words, rows `width` words apart.
#include <cstdint>
#include <span>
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

// The two words a frame is drawn in: the colour rule's own by default.
struct WaveColours {
    std::uint32_t air = kAirPixel;
    std::uint32_t liquid = kLiquidPixel;
};
// What the rule's pixels show over an opaque backdrop (0xFFRRGGBB): air adds its channels
// to the backdrop's, liquid covers it. A frame in these words is opaque and needs no
// compositing.
WaveColours shownOver(std::uint32_t backdrop);

// Rows [first, last) that the surface can cross at any phase; every row above is air and
// every row below is liquid.
struct RowBand {
    int first = 0;
    int last = 0;
};
RowBand waveBand(int height);

// The image, kept between frames. Only its band is stored: every row above the band is
// air and every row below it liquid at any phase. The first render at a size fills the
// band; later ones at the same size rewrite, in each column, only the pixels between the
// old surface and the new one.
class WaveFrame {
public:
    explicit WaveFrame(WaveColours colours = {}) : colours_(colours) {}

    void render(int width, int height, double phase);
    // Fills every row of the band, whatever was there before.
    void renderWhole(int width, int height, double phase);

    // The rows waveBand(height()) names, top row first, rows width() words apart.
    const std::uint32_t* bandPixels() const { return pixels_.data(); }
    RowBand band() const { return band_; }
    // The word at any pixel of the image.
    std::uint32_t pixel(int x, int y) const;
    // Per column, the first liquid row in [0, height].
    std::span<const int> surfaceRows() const { return surface_; }
    const WaveColours& colours() const { return colours_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    // The phase's sine and cosine for one frame, and how far a surface row worked out
    // from them may lie from the exact one's.
    struct PhaseTerms {
        bool usable = false;
        double sine = 0;
        double cosine = 0;
        double margin = 0;
    };
    void resize(int width, int height);
    PhaseTerms phaseTerms(double phase) const;
    int surfaceRow(int x, double phase, const PhaseTerms& terms) const;
    void moveSurface(int x, int from, int to);

    WaveColours colours_;
    RowBand band_;
    std::vector<std::uint32_t> pixels_;  // the band's rows
    std::vector<int> surface_;           // per column, the first liquid row in [0, height]
    std::vector<double> columnSine_;     // per column, sine and cosine of columnAngle
    std::vector<double> columnCosine_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace quorvane
