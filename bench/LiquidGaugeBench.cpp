// Generating the gauge's 202 x 575 image: the kept buffer (one sine per column, spans
// filled) against the plain colour rule called for every pixel, in the same run; and a
// tick from the kept column sines against the same tick with an exact sine per column.
// Prints the ratios at the end and fails when a whole frame is not at least 50 times
// faster, or a tick is not faster than with exact sines.
#include <benchmark/benchmark.h>

#include "BenchRun.hpp"

#include <cstdio>
#include <vector>

#include "LiquidBattery/WaveFrame.hpp"
#include "reference/ExactSineTick.hpp"

namespace {

constexpr int kWidth = 202;
constexpr int kHeight = 575;
constexpr double kRequiredRatio = 50.0;

void BM_PerPixelColour(benchmark::State& state) {
    std::vector<std::uint32_t> image(static_cast<std::size_t>(kWidth) * kHeight);
    double phase = 0;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image[static_cast<std::size_t>(y) * kWidth + x] = quorvane::pixelColor(x, y, kWidth, kHeight, phase);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
        phase += quorvane::kPhaseStep;
    }
}
BENCHMARK(BM_PerPixelColour);

// Every row written, as after a change of size.
void BM_WholeFrame(benchmark::State& state) {
    quorvane::WaveFrame frame;
    double phase = 0;
    for (auto _ : state) {
        frame.renderWhole(kWidth, kHeight, phase);
        benchmark::DoNotOptimize(frame.bandPixels());
        benchmark::ClobberMemory();
        phase += quorvane::kPhaseStep;
    }
}
BENCHMARK(BM_WholeFrame);

// What an animation tick costs: only the rows the surface can cross.
void BM_TickFrame(benchmark::State& state) {
    quorvane::WaveFrame frame;
    frame.render(kWidth, kHeight, 0);
    double phase = 0;
    for (auto _ : state) {
        frame.render(kWidth, kHeight, phase);
        benchmark::DoNotOptimize(frame.bandPixels());
        benchmark::ClobberMemory();
        phase += quorvane::kPhaseStep;
    }
}
BENCHMARK(BM_TickFrame);

// The same tick with one exact sine per column.
void BM_TickFrameExactSines(benchmark::State& state) {
    quorvane::reference::ExactSineTick frame(kWidth, kHeight);
    frame.render(0);
    double phase = 0;
    for (auto _ : state) {
        frame.render(phase);
        benchmark::DoNotOptimize(frame.pixels());
        benchmark::ClobberMemory();
        phase += quorvane::kPhaseStep;
    }
}
BENCHMARK(BM_TickFrameExactSines);

}  // namespace

int main(int argc, char** argv) {
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv);

    const double perPixel = run["BM_PerPixelColour"];
    const double whole = run["BM_WholeFrame"];
    const double tick = run["BM_TickFrame"];
    const double exactTick = run["BM_TickFrameExactSines"];
    if (perPixel <= 0 || whole <= 0 || tick <= 0 || exactTick <= 0) {
        std::fprintf(stderr, "a benchmark did not run\n");
        return 1;
    }
    std::printf("per-pixel / whole frame: %.1fx\nper-pixel / tick frame:  %.1fx\n", perPixel / whole, perPixel / tick);
    std::printf("exact-sine tick / tick:  %.1fx\n", exactTick / tick);
    if (!run.smoke && perPixel / whole < kRequiredRatio) {
        std::fprintf(stderr, "a whole frame must be at least %.0fx faster than the per-pixel rule\n", kRequiredRatio);
        return 1;
    }
    if (!run.smoke && exactTick <= tick) {
        std::fprintf(stderr, "a tick from the kept column sines must be faster than with exact sines\n");
        return 1;
    }
    return 0;
}
