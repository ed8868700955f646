// The game detection's poll on this machine's /proc with 200, 2,000 and 10,000
// processes (sleeping children of the benchmark's own make up the count), quiet and
// with one new process a poll, beside the detection it replaced (bench/reference) and
// the floor of a poll: one read of the last process id given out. Then the first poll
// with a game listed, which looks at the whole table, beside the replaced one's first
// two (it reported a process from its second listing on) and beside its floor: one
// listing of /proc and one read of each process's name. Prints each poll's CPU as a
// share of one core at one poll a second. Run it in a PID namespace of its own
// (`unshare --pid --fork --mount-proc`) for a table of exactly that size that nothing
// else changes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchRun.hpp"
#include "ChildPool.hpp"

#include <cstdio>
#include <string>

#include "GameSessions/GameDetector.hpp"
#include "Platform/ImageNameMatch.hpp"
#include "Platform/Linux/PidListing.hpp"
#include "Platform/Linux/ProcFiles.hpp"
#include "Platform/Linux/ProcessReader.hpp"
#include "reference/PreviousGameDetection.hpp"

namespace {

using quorvane::GameDetector;
using quorvane::LinuxProcessReader;
using quorvane::bench::ChildPool;
using quorvane::reference::PreviousGameDetection;

const std::vector<std::string> kGames{"game.exe", "another-game"};
// Children made for churn stay this many polls, past the detector's watch of new ones.
constexpr int kChurnLifetime = GameDetector::kWatchedPolls * 2;
constexpr double kPollLimitSeconds = 1e-3;

ChildPool& pool() {
    static ChildPool children;
    return children;
}

// Polls on a table of state.range(0) processes; with state.range(1), one process is made
// before each (not timed) and the one made kChurnLifetime polls before ends, from a start
// where that many were made a poll apart.
template <class Poll>
void polls(benchmark::State& state, Poll&& poll) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    const bool churn = state.range(1) != 0;
    ChildPool churned;
    const auto makeOne = [&] {
        churned.add();
        if (churned.size() > static_cast<std::size_t>(kChurnLifetime)) churned.endOldest();
    };
    for (int warm = 0; warm < (churn ? kChurnLifetime : 3); ++warm) {
        if (churn) makeOne();
        poll();
    }
    for (auto _ : state) {
        if (churn) {
            state.PauseTiming();
            makeOne();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(poll());
    }
}

void BM_Poll(benchmark::State& state) {
    const LinuxProcessReader reader;
    GameDetector detector(reader, quorvane::sameImageName);
    detector.setGames(kGames);
    polls(state, [&] { return detector.poll(); });
}

void BM_PreviousPoll(benchmark::State& state) {
    PreviousGameDetection detection("/proc", ::getuid(), kGames);
    polls(state, [&] { return detection.poll(); });
}

void BM_FloorPoll(benchmark::State& state) {
    polls(state, [] { return quorvane::procfs::lastPidGivenOut("/proc"); });
}

void BM_FirstPoll(benchmark::State& state) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const LinuxProcessReader reader;
        GameDetector detector(reader, quorvane::sameImageName);
        detector.setGames(kGames);
        benchmark::DoNotOptimize(detector.poll());
    }
}

void BM_FirstPollFloor(benchmark::State& state) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    std::string name;
    for (auto _ : state) {
        auto listed = quorvane::procfs::listPidFolders("/proc");
        std::size_t named = 0;
        for (const auto pid : listed.value.pids) named += quorvane::procfs::readComm("/proc", pid, name) ? 1 : 0;
        benchmark::DoNotOptimize(named);
    }
}

void BM_PreviousFirstPolls(benchmark::State& state) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        PreviousGameDetection detection("/proc", ::getuid(), kGames);
        detection.poll();
        benchmark::DoNotOptimize(detection.poll());
    }
}

constexpr long kSizes[] = {200, 2000, 10000};
constexpr int kChurnPolls = 300;

// Size by size, ascending: the processes of a smaller table stay for the larger. Quiet
// polls run for a time, churned ones for a count (each makes a process).
void registerBySize() {
    using Body = void (*)(benchmark::State&);
    const std::pair<const char*, Body> polled[] = {
        {"BM_FloorPoll", BM_FloorPoll}, {"BM_Poll", BM_Poll}, {"BM_PreviousPoll", BM_PreviousPoll}};
    for (long size : kSizes) {
        for (long churn : {0L, 1L})
            for (const auto& [name, body] : polled) {
                auto* benchmark =
                    benchmark::RegisterBenchmark(name, body)->Args({size, churn})->Unit(benchmark::kMicrosecond);
                if (churn) benchmark->Iterations(kChurnPolls);
                else benchmark->MinTime(0.5);
            }
        benchmark::RegisterBenchmark("BM_FirstPoll", BM_FirstPoll)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark("BM_FirstPollFloor", BM_FirstPollFloor)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark("BM_PreviousFirstPolls", BM_PreviousFirstPolls)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
}

double cpu(const quorvane::bench::BenchRun& run, const std::string& name) {
    auto found = run.cpuSeconds.find(name);
    return found == run.cpuSeconds.end() ? 0 : found->second;
}

}  // namespace

int main(int argc, char** argv) {
    registerBySize();
    // A smoke run takes the smallest table only.
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv, {"--benchmark_filter=/200(/|$)"});
    bool ran = false;
    bool overLimit = false;
    std::printf("%-22s %12s %12s %12s %9s %14s\n", "table", "poll us", "previous us", "floor us", "ratio",
                "poll % of core");
    for (const char* size : {"200", "2000", "10000"}) {
        for (const char* churn : {"0", "1"}) {
            const std::string args = std::string("/") + size + "/" + churn;
            const double poll = cpu(run, "BM_Poll" + args), previous = cpu(run, "BM_PreviousPoll" + args);
            const double floor = cpu(run, "BM_FloorPoll" + args);
            if (poll <= 0 || previous <= 0) continue;
            ran = true;
            overLimit = overLimit || poll > kPollLimitSeconds;
            std::printf("%6s %-15s %12.1f %12.1f %12.1f %9.3f %13.4f%%\n", size,
                        *churn == '1' ? "one new a poll" : "quiet", poll * 1e6, previous * 1e6, floor * 1e6,
                        poll / previous, poll * 100);
        }
        const std::string arg = std::string("/") + size;
        const double first = cpu(run, "BM_FirstPoll" + arg), previousFirst = cpu(run, "BM_PreviousFirstPolls" + arg);
        const double firstFloor = cpu(run, "BM_FirstPollFloor" + arg);
        if (first > 0 && previousFirst > 0 && firstFloor > 0)
            std::printf(
                "%6s first poll: %.2f ms CPU against %.2f ms for the previous first two (ratio %.3f) and"
                " %.2f ms for its floor (ratio %.2f)\n",
                size, first * 1e3, previousFirst * 1e3, first / previousFirst, firstFloor * 1e3, first / firstFloor);
    }
    if (!ran) {
        std::fprintf(stderr, "no ratio: a benchmark did not run\n");
        return 1;
    }
    // A smoke run is too short, and its build too slow, to hold a limit to.
    if (!run.smoke && overLimit) {
        std::fprintf(stderr, "a poll took more than %.0f us of CPU\n", kPollLimitSeconds * 1e6);
        return 1;
    }
    return 0;
}
