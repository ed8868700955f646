// One whole read (detail included) of a kernel-like two-battery tree (every attribute in its own file
// and again in `uevent`, the make and model included, beside an offline charger) on tmpfs,
// which lives in memory as sysfs does: the lean reader against the previous reader, kept in
// bench/reference, in the same run. Both must give the same readings.
// Two trees: in "probed" the uevent does not list the charge limit, as with the platform
// drivers that add it as a plain attribute, so the lean reader also tries its file (which
// is absent); in "listed" the uevent lists it, as with drivers that register it as a
// supply property. The previous reader reads no charge limit at all.
// The loops read without the detail, which skips that file.
// Prints the ratios and fails, outside --smoke, when the lean read of the listed tree is
// not under 30 µs.
#include <benchmark/benchmark.h>

#include "BenchRun.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

#include "Platform/Linux/BatteryReader.hpp"
#include "reference/PreviousBatteryReader.hpp"
#include "support/FakeSysfs.hpp"

namespace {

namespace fs = std::filesystem;
constexpr double kTargetMicroseconds = 30;

using quorvane::testing::FakeSysfs;
using quorvane::testing::SupplyAttributes;

fs::path inMemory() { return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path(); }

// The tree, removed at exit.
class FakeTree {
public:
    explicit FakeTree(bool limitListed) : sysfs_(inMemory()) {
        SupplyAttributes battery = {
            {"type", "Battery"},          {"status", "Discharging"},  {"present", "1"},
            {"technology", "Li-ion"},     {"cycle_count", "321"},     {"voltage_min_design", "11550000"},
            {"voltage_now", "11900000"},  {"power_now", "12500000"},  {"energy_full_design", "57000000"},
            {"energy_full", "50000000"},  {"energy_now", "31000000"}, {"capacity", "62"},
            {"capacity_level", "Normal"}, {"model_name", "5B10W138"}, {"manufacturer", "Sunwoda"},
            {"serial_number", "1234"}};
        if (limitListed) battery.emplace("charge_control_end_threshold", "80");
        sysfs_.kernelSupply("BAT0", battery);
        sysfs_.kernelSupply("BAT1", battery);
        sysfs_.kernelSupply("AC", {{"type", "Mains"}, {"online", "0"}});
    }
    std::string root() const { return sysfs_.root(); }

private:
    FakeSysfs sysfs_;
};

const FakeTree& tree(bool limitListed) {
    static const FakeTree probed(false);
    static const FakeTree listed(true);
    return limitListed ? listed : probed;
}

// The whole read: the figures and, where the reader fills it, the detail.
template <class Reader, bool limitListed>
void BM_Read(benchmark::State& state) {
    const Reader reader(tree(limitListed).root());
    for (auto _ : state) {
        quorvane::BatteryList list = reader.ListBatteriesWithDetail();
        benchmark::DoNotOptimize(list);
    }
}
// The loops' read: the same figures without the detail, so no charge-limit file either.
void BM_FiguresRead(benchmark::State& state) {
    const quorvane::LinuxBatteryReader reader(tree(false).root());
    for (auto _ : state) {
        quorvane::BatteryList list = reader.ListBatteries();
        benchmark::DoNotOptimize(list);
    }
}
using Previous = quorvane::reference::PreviousBatteryReader;
using Lean = quorvane::LinuxBatteryReader;
BENCHMARK_TEMPLATE(BM_Read, Previous, false)->Name("BM_PreviousReader/probed");
BENCHMARK_TEMPLATE(BM_Read, Lean, false)->Name("BM_LeanReader/probed");
BENCHMARK_TEMPLATE(BM_Read, Previous, true)->Name("BM_PreviousReader/listed");
BENCHMARK_TEMPLATE(BM_Read, Lean, true)->Name("BM_LeanReader/listed");
BENCHMARK(BM_FiguresRead)->Name("BM_FiguresRead/probed");

bool sameFigures(const quorvane::BatteryList& a, const quorvane::BatteryList& b) {
    if (a.error != b.error || a.readings.size() != b.readings.size()) return false;
    for (std::size_t i = 0; i < a.readings.size(); ++i) {
        const auto& x = *a.readings[i];
        const auto& y = *b.readings[i];
        if (x.State != y.State || x.Current != y.Current || x.Full != y.Full || x.Design != y.Design ||
            x.ChargeRate != y.ChargeRate || x.Voltage != y.Voltage || x.DesignVoltage != y.DesignVoltage)
            return false;
    }
    return true;
}

// Both readers agree, and the lean one fills the detail too.
bool readersAgree(bool limitListed) {
    const auto previous = Previous(tree(limitListed).root()).ListBatteries();
    const auto lean = Lean(tree(limitListed).root()).ListBatteriesWithDetail();
    if (previous.readings.size() != 2 || !sameFigures(previous, lean)) return false;
    const auto& detail = lean.readings[1]->Detail;
    return detail.CycleCount == 321 && detail.Manufacturer == "Sunwoda" && detail.Model == "5B10W138" &&
           detail.Chemistry == "Li-ion" &&
           detail.ChargeLimitPercent == (limitListed ? std::optional(80) : std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
    if (!readersAgree(false) || !readersAgree(true)) {
        std::fprintf(stderr, "the lean reader and the previous reader disagree on the fake tree\n");
        return 1;
    }
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv);

    bool ran = true;
    for (const char* tree : {"probed", "listed"}) {
        const double previous = run[std::string("BM_PreviousReader/") + tree];
        const double lean = run[std::string("BM_LeanReader/") + tree];
        ran = ran && previous > 0 && lean > 0;
        if (ran)
            std::printf("%s tree: the previous reader %.1f us, lean reader %.1f us, ratio %.2fx\n", tree,
                        previous * 1e6, lean * 1e6, previous / lean);
    }
    if (!ran) {
        std::fprintf(stderr, "a benchmark did not run\n");
        return 1;
    }
    const double figures = run["BM_FiguresRead/probed"];
    if (figures <= 0) {
        std::fprintf(stderr, "a benchmark did not run\n");
        return 1;
    }
    std::printf("the loops' read without the detail, probed tree: %.1f us, ratio to the previous reader %.2fx\n",
                figures * 1e6, run["BM_PreviousReader/probed"] / figures);
    const double listed = run["BM_LeanReader/listed"] * 1e6;
    std::printf("target: the lean read of the listed tree under %.0f us\n", kTargetMicroseconds);
    if (!run.smoke && listed >= kTargetMicroseconds) {
        std::fprintf(stderr, "the lean read is over %.0f us\n", kTargetMicroseconds);
        return 1;
    }
    return 0;
}
