// The survey behind Optimize on this machine's /proc with 1,000 and 10,000 processes
// (sleeping processes of the benchmark's own make up the count), beside
//   - the survey it replaced: every query of every process (the port's default),
//   - `ps -e -o pid,comm` on the same table, its CPU from the children's accounting,
//   - the floor: one listing and a bare read of every stat file.
// All are CPU time. Run it in a PID namespace of its own (`unshare --pid --fork
// --mount-proc`) for a table of exactly that size; prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "BenchRun.hpp"
#include "ChildPool.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Platform/Linux/PidListing.hpp"
#include "Platform/Linux/ProcessReader.hpp"
#include "Platform/OsPlatform.hpp"
#include "support/ChildProcess.hpp"

namespace {

using quorvane::bench::ChildPool;
using quorvane::testing::Child;
using quorvane::testing::ChildStreams;

constexpr long kSizes[] = {1000, 10000};

ChildPool& pool() {
    static ChildPool children;
    return children;
}

void BM_Survey(benchmark::State& state) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    auto os = quorvane::makeOsPlatform();
    auto platform = os->ports();
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::ProcessVerifier_function(platform));
}

void BM_EveryQuery(benchmark::State& state) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    const quorvane::LinuxProcessReader reader;
    for (auto _ : state) benchmark::DoNotOptimize(reader.ProcessReader::ListBusyProcesses(0.5));
}

void BM_StatFiles(benchmark::State& state) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    char buffer[4096];
    for (auto _ : state) {
        for (const auto pid : quorvane::procfs::listPidFolders("/proc").value.pids) {
            const std::string path = "/proc/" + std::to_string(pid) + "/stat";
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
            ::close(fd);
        }
    }
}

double childrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Timed by ps's own CPU (the reaped children's accounting), reported as its time.
void BM_Ps(benchmark::State& state) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const double before = childrenCpuSeconds();
        Child ps({"ps", "-e", "-o", "pid,comm"}, ChildStreams::Null);
        if (ps.pid() <= 0 || ps.exitStatus() != 0) {
            state.SkipWithError("ps failed");
            break;
        }
        state.SetIterationTime(childrenCpuSeconds() - before);
    }
}

// Size by size, ascending: the processes of the smaller table stay for the larger.
void registerBySize() {
    using Body = void (*)(benchmark::State&);
    const std::pair<const char*, Body> surveys[] = {
        {"BM_Survey", BM_Survey}, {"BM_EveryQuery", BM_EveryQuery}, {"BM_StatFiles", BM_StatFiles}};
    for (long size : kSizes) {
        for (const auto& [name, body] : surveys)
            benchmark::RegisterBenchmark(name, body)->Arg(size)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_Ps", BM_Ps)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->MinTime(1.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerBySize();
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv);
    bool ran = false;
    for (long size : kSizes) {
        const std::string arg = "/" + std::to_string(size);
        const double survey = run.cpuSeconds.count("BM_Survey" + arg) ? run.cpuSeconds.at("BM_Survey" + arg) : 0;
        const double every = run.cpuSeconds.count("BM_EveryQuery" + arg) ? run.cpuSeconds.at("BM_EveryQuery" + arg) : 0;
        const double stat = run.cpuSeconds.count("BM_StatFiles" + arg) ? run.cpuSeconds.at("BM_StatFiles" + arg) : 0;
        const double ps = run["BM_Ps" + arg];
        if (survey <= 0 || ps <= 0 || stat <= 0 || every <= 0) continue;
        ran = true;
        std::printf(
            "%5ld processes: survey %.2f ms CPU; / ps = %.3f (ps %.2f ms), / stat files = %.3f (%.2f ms), "
            "/ every query = %.3f (%.2f ms)\n",
            size, survey * 1e3, survey / ps, ps * 1e3, survey / stat, stat * 1e3, survey / every, every * 1e3);
    }
    if (!ran) {
        std::fprintf(stderr, "no ratio: a benchmark did not run\n");
        return 1;
    }
    return 0;
}
