// The survey of the whole process table against `ps -e -o pid,comm,user,time,etime,args`
// on the same table, with 1,000 sleeping children of this benchmark's own in it.
// Prints the ratio survey / ps at the end; below 1 means the survey is faster.
#include <benchmark/benchmark.h>

#include "BenchRun.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Platform/OsPlatform.hpp"
#include "support/ChildProcess.hpp"

namespace {

using quorvane::testing::Child;
using quorvane::testing::ChildStreams;

constexpr int kSleepingChildren = 1000;

// The benchmark's own sleeping children; ended and reaped by their owner only.
class SleepingChildren {
public:
    explicit SleepingChildren(int count) {
        children_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            children_.emplace_back(std::vector<std::string>{"sleep", "300"}, ChildStreams::Null);
            if (children_.back().pid() <= 0) throw std::runtime_error("could not start sleep");
        }
    }

private:
    std::vector<Child> children_;
};

void BM_Survey(benchmark::State& state) {
    auto os = quorvane::makeOsPlatform();
    auto platform = os->ports();
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::ProcessVerifier_function(platform));
}
BENCHMARK(BM_Survey)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Ps(benchmark::State& state) {
    for (auto _ : state) {
        Child ps({"ps", "-e", "-o", "pid,comm,user,time,etime,args"}, ChildStreams::Null);
        if (ps.pid() <= 0 || ps.exitStatus() != 0) {
            state.SkipWithError("ps failed");
            break;
        }
    }
}
BENCHMARK(BM_Ps)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    SleepingChildren children(kSleepingChildren);
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv);
    const double survey = run["BM_Survey"], ps = run["BM_Ps"];
    if (survey <= 0 || ps <= 0) {
        std::fprintf(stderr, "no ratio: a benchmark did not run\n");
        return 1;
    }
    std::printf("survey / ps = %.3f (survey %.2f ms, ps %.2f ms, %d sleeping children)\n", survey / ps, survey * 1e3,
                ps * 1e3, kSleepingChildren);
    return 0;
}
