// One poll of the game detection on a fake /proc of 1,000 processes, against the poll
// that reads every process's name each time (the survey's listing and name queries),
// on the same table; then the same two on this machine's own /proc. Prints the ratios
// and each poll's CPU time, which must stay under 1 ms on the fake table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchRun.hpp"

#include <cstdio>
#include <string>

#include "GameSessions/GameDetector.hpp"
#include "Platform/ImageNameMatch.hpp"
#include "Platform/Linux/ProcessReader.hpp"
#include "optimizer/ProcTree.hpp"
#include "support/TempFolder.hpp"

namespace {

using quorvane::GameDetector;
using quorvane::LinuxProcessReader;
using quorvane::ProcessReader;

constexpr int kProcesses = 1000;
constexpr double kPollLimitSeconds = 1e-3;

void writeTable(const quorvane::testing::TempFolder& folder) {
    for (int pid = 1; pid <= kProcesses; ++pid) {
            const std::string name = "program" + std::to_string(pid);
        const std::string at = std::to_string(pid) + "/";
        folder.write(at + "comm", name + "\n");
        folder.write(at + "stat", quorvane::testing::statLine(pid, name, 10, 5, 1000 + pid));
        folder.write(at + "status", quorvane::testing::statusText(name, ::getuid()));
        folder.write(at + "cmdline", "/usr/bin/" + name + std::string(1, '\0'));
    }
}

const quorvane::testing::TempFolder& fakeProc() {
    static const quorvane::testing::TempFolder root;
    static const bool written = (writeTable(root), true);
    (void)written;
    return root;
}

LinuxProcessReader fakeReader() {
    return LinuxProcessReader(fakeProc().path().string(), [] { return quorvane::Result<double>::success(5000.0); });
}

void detectorPolls(benchmark::State& state, const ProcessReader& reader) {
    GameDetector detector(reader, quorvane::sameImageName);
    detector.setGames({"game.exe", "another-game"});
    // What every poll after the first two costs: nothing new to read.
    detector.poll();
    detector.poll();
    for (auto _ : state) benchmark::DoNotOptimize(detector.poll());
}

// Lists the processes and reads every one's name, as a poll without memory would.
void everyNamePolls(benchmark::State& state, const ProcessReader& reader) {
    for (auto _ : state) {
        auto listed = reader.ListProcesses();
        for (const auto& process : listed.value) benchmark::DoNotOptimize(reader.QueryName(process));
    }
}

void BM_DetectionPoll(benchmark::State& state) {
    const LinuxProcessReader reader = fakeReader();
    detectorPolls(state, reader);
}
BENCHMARK(BM_DetectionPoll)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_EveryNamePoll(benchmark::State& state) {
    const LinuxProcessReader reader = fakeReader();
    everyNamePolls(state, reader);
}
BENCHMARK(BM_EveryNamePoll)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_DetectionPollRealProc(benchmark::State& state) {
    const LinuxProcessReader reader;
    detectorPolls(state, reader);
}
BENCHMARK(BM_DetectionPollRealProc)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_EveryNamePollRealProc(benchmark::State& state) {
    const LinuxProcessReader reader;
    everyNamePolls(state, reader);
}
BENCHMARK(BM_EveryNamePollRealProc)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv);
    const double poll = run.cpuSeconds.count("BM_DetectionPoll") ? run.cpuSeconds.at("BM_DetectionPoll") : 0;
    const double every = run.cpuSeconds.count("BM_EveryNamePoll") ? run.cpuSeconds.at("BM_EveryNamePoll") : 0;
    if (poll <= 0 || every <= 0) {
        std::fprintf(stderr, "no ratio: a benchmark did not run\n");
        return 1;
    }
    std::printf("fake /proc of %d: detection poll / every-name poll = %.3f (CPU %.1f us against %.1f us)\n",
                kProcesses, poll / every, poll * 1e6, every * 1e6);
    const auto real = run.cpuSeconds.find("BM_DetectionPollRealProc");
    const auto realEvery = run.cpuSeconds.find("BM_EveryNamePollRealProc");
    if (real != run.cpuSeconds.end() && realEvery != run.cpuSeconds.end() && realEvery->second > 0)
        std::printf("this machine's /proc: detection poll / every-name poll = %.3f (CPU %.1f us against %.1f us)\n",
                    real->second / realEvery->second, real->second * 1e6, realEvery->second * 1e6);
    // A smoke run is too short, and its build too slow, to hold a limit to.
    if (!run.smoke && poll > kPollLimitSeconds) {
        std::fprintf(stderr, "a poll took %.1f us of CPU, over the %.0f us limit\n", poll * 1e6, kPollLimitSeconds * 1e6);
        return 1;
    }
    return 0;
}
