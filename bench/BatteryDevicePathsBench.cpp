// The Windows battery reader's read path on a fake device layer (two batteries, the
// recorded IOCTL answers, the conversion tables and the list assembly): enumerating the
// interfaces at every read, as the reader did, against keeping the paths between reads
// at the gauge's cadence (a read every 130 ms, an enumeration every 10 s). The fake's
// enumeration only builds the two paths; SetupAPI's own cost on a laptop (registry and
// driver stack) comes on top of the first and is paid once in 77 reads by the second.
#include <benchmark/benchmark.h>

#include "BenchRun.hpp"

#include <chrono>
#include <cstdio>

#include "windows/FakeBatteryDevices.hpp"

namespace {

using quorvane::windows::BatteryDevicePaths;
using namespace std::chrono_literals;

constexpr auto kGaugeStep = 130ms;

void plugTwo(quorvane::testing::FakeBatteryDevices& devices) {
    devices.plug(L"\\\\?\\acpi#pnp0c0a#1#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}", 30000);
    devices.plug(L"\\\\?\\acpi#pnp0c0a#2#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}", 20000);
}

// A read every gauge step; `enumerateEveryRead` gives the reader as it was before the
// paths were kept.
template <bool enumerateEveryRead>
void BM_Read(benchmark::State& state) {
    quorvane::testing::FakeBatteryDevices devices;
    plugTwo(devices);
    BatteryDevicePaths paths(devices);
    auto now = BatteryDevicePaths::Clock::now();
    for (auto _ : state) {
        if (enumerateEveryRead) paths.deviceChanged();
        benchmark::DoNotOptimize(paths.read(false, now));
        now += kGaugeStep;
    }
    state.counters["enumerations/read"] = static_cast<double>(devices.enumerations()) /
                                          static_cast<double>(state.iterations());
}

BENCHMARK_TEMPLATE(BM_Read, true)->Name("BM_EnumerateEveryRead");
BENCHMARK_TEMPLATE(BM_Read, false)->Name("BM_KeptPaths");

}  // namespace

int main(int argc, char** argv) {
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv);
    const double every = run["BM_EnumerateEveryRead"];
    const double kept = run["BM_KeptPaths"];
    if (every <= 0 || kept <= 0) return 1;
    std::printf("read with kept paths: %.2f us, enumerating at every read: %.2f us (%.2fx) on the fake layer\n",
                kept * 1e6, every * 1e6, every / kept);
    return 0;
}
