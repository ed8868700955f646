// The survey of the whole process table against `ps -e -o pid,comm,user,time,etime,args`
// on the same table, with 1,000 sleeping children of this benchmark's own in it.
// Prints the ratio survey / ps at the end; below 1 means the survey is faster.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

// Keeps the mean real time of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (!run.error_occurred && run.iterations > 0 && run.run_type == Run::RT_Iteration) realTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realTimes;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SleepingChildren children(kSleepingChildren);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto survey = reporter.realTimes.find("BM_Survey");
    auto ps = reporter.realTimes.find("BM_Ps");
    if (survey == reporter.realTimes.end() || ps == reporter.realTimes.end() || ps->second <= 0) {
        std::fprintf(stderr, "no ratio: a benchmark did not run\n");
        return 1;
    }
    std::printf("survey / ps = %.3f (survey %.2f ms, ps %.2f ms, %d sleeping children)\n", survey->second / ps->second,
                survey->second, ps->second, kSleepingChildren);
    benchmark::Shutdown();
    return 0;
}
