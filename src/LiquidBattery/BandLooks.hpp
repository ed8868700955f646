#pragma once
// What the screen shows over the gauge's wave band, taken once per level: one picture of
// the band as drawn over an all-air raster and one over an all-liquid raster, with every
// layer above the raster (the ring, the picture over it) already blended in. Each device
// pixel of the band shows one or the other, as the raster's pixel under it is air or
// liquid, so a tick's band is a copy from the two pictures column by column instead of a
// repaint of the whole stack.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvane {

class BandLooks {
public:
    // `width` x `height` pixels each, rows `width` words apart, top row first.
    BandLooks(int width, int height, std::vector<std::uint32_t> overAir, std::vector<std::uint32_t> overLiquid);

    // Writes the band into `target` (rows `targetStride` words apart). The band's top row
    // is the raster's row `firstRow`; in column x the raster rows above surfaceRows[x] are
    // air and take the air picture, the others the liquid one. Only the first
    // min(width, surfaceRows.size()) columns are written.
    void compose(std::span<const int> surfaceRows, int firstRow, std::uint32_t* target,
                 std::ptrdiff_t targetStride) const;
    // The same result in a `target` that already holds the band composed for `shownRows`:
    // only the pixels whose kind differs between the two surfaces are written.
    void update(std::span<const int> shownRows, std::span<const int> surfaceRows, int firstRow, std::uint32_t* target,
                std::ptrdiff_t targetStride) const;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> overAir_;
    std::vector<std::uint32_t> overLiquid_;
};

}  // namespace quorvane
