#pragma once
// What every benchmark here shares: the test suite's quick `--smoke` run, and each
// benchmark's real time per iteration, in seconds, by name ("BM_Name" or "BM_Name/arg"),
// for the ratios and limits each one prints.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace quorvane::bench {

struct BenchRun {
    bool smoke = false;
    std::map<std::string, double> seconds;
    // CPU time per iteration, in seconds, by the same names.
    std::map<std::string, double> cpuSeconds;

    // 0 when the benchmark did not run.
    double operator[](const std::string& name) const {
        auto found = seconds.find(name);
        return found == seconds.end() ? 0 : found->second;
    }
};

namespace detail {

class SecondsReporter : public benchmark::ConsoleReporter {
public:
    SecondsReporter(std::map<std::string, double>& seconds, std::map<std::string, double>& cpuSeconds)
        : seconds_(seconds), cpuSeconds_(cpuSeconds) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            cpuSeconds_[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double>& seconds_;
    std::map<std::string, double>& cpuSeconds_;
};

}  // namespace detail

// Runs the benchmarks the command line selects; `--smoke` is taken out and noted, and
// `smokeArgs` are added to a smoke run's command line.
inline BenchRun runBenchmarks(int argc, char** argv, std::vector<std::string> smokeArgs = {}) {
    BenchRun run;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) run.smoke = true;
        else args.push_back(argv[i]);
    }
    if (run.smoke)
        for (auto& extra : smokeArgs) args.push_back(extra.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    detail::SecondsReporter reporter(run.seconds, run.cpuSeconds);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return run;
}

}  // namespace quorvane::bench
