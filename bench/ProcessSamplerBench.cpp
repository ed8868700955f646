// One sample of the user's processes on a fake /proc of 1,000 sleeping processes (each
// with a few open files, one in ten holding a GPU render node), at the open view's 3 s
// and at the background's 30 s, against a bare read of the files a full sample reads
// (the folder listing, each process's stat and schedstat, the GPU files' fdinfo); then
// the same on this machine's own /proc. Prints the ratios and each sample's CPU time;
// the 3 s sample must stay under 2 ms on the fake table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "BenchRun.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Platform/Linux/ProcFiles.hpp"
#include "Platform/Linux/ProcessSampler.hpp"
#include "optimizer/ProcTree.hpp"
#include "support/TempFolder.hpp"

namespace {

using quorvane::LinuxProcessSampler;

constexpr int kProcesses = 1000;
constexpr double kSampleLimitSeconds = 2e-3;

void writeTable(const quorvane::testing::TempFolder& folder) {
    namespace fs = std::filesystem;
    for (int pid = 1; pid <= kProcesses; ++pid) {
        const std::string name = "program" + std::to_string(pid);
        const std::string at = std::to_string(pid) + "/";
        folder.write(at + "comm", name + "\n");
        folder.write(at + "stat", quorvane::testing::statLine(pid, name, 10, 5, 1000 + pid));
        folder.write(at + "status", quorvane::testing::statusText(name, ::getuid()));
        folder.write(at + "cmdline", "/usr/bin/" + name + std::string(1, '\0'));
        folder.write(at + "schedstat", "1234567 89012 345\n");
        fs::create_directories(folder.path() / at / "fd");
        for (int fd = 0; fd < 3; ++fd) fs::create_symlink("/dev/pts/0", folder.path() / at / "fd" / std::to_string(fd));
        if (pid % 10 == 0) {
            fs::create_symlink("/dev/dri/renderD128", folder.path() / at / "fd" / "3");
            folder.write(at + "fdinfo/3", "drm-client-id:\t" + std::to_string(pid) + "\ndrm-engine-render:\t5000 ns\n");
        }
    }
    folder.write("stat", "cpu  100 0 50 10000 5 0 0 0 0 0\n");
}

// One GPU, so the sampler looks at the processes' files.
const quorvane::testing::TempFolder& fakeSys() {
    static const quorvane::testing::TempFolder root;
    static const bool written = (root.write("class/drm/card0/device/boot_vga", "1\n"), true);
    (void)written;
    return root;
}

const quorvane::testing::TempFolder& fakeProc() {
    static const quorvane::testing::TempFolder root;
    static const bool written = (writeTable(root), true);
    (void)written;
    return root;
}

// Samples `apart` apart on the sampler's clock: every 3 s while the view is open (a
// sleeping process read every fourth time), every 30 s in the background (each one read).
void samples(benchmark::State& state, const std::string& procRoot, const std::string& sysRoot,
             std::chrono::seconds apart) {
    auto now = LinuxProcessSampler::Clock::now();
    LinuxProcessSampler sampler(procRoot, sysRoot, ::getuid(), [&now] { return now; });
    // What every sample after the first two costs: every process known, the sleepers quiet.
    sampler.sample();
    now += apart;
    sampler.sample();
    for (auto _ : state) {
        now += apart;
        benchmark::DoNotOptimize(sampler.sample());
    }
}

void readFully(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {}
    ::close(fd);
}

// The files a sample reads, read and nothing more.
void bareReads(benchmark::State& state, const std::string& procRoot, bool real) {
    for (auto _ : state) {
        auto entries = quorvane::procfs::listPidEntries(procRoot);
        for (const auto& entry : entries.value) {
            const std::string folder = procRoot + "/" + std::to_string(entry.pid);
            readFully(folder + "/stat");
            readFully(folder + "/schedstat");
            if (entry.pid % 10 == 0 && !real) readFully(folder + "/fdinfo/3");
        }
        benchmark::DoNotOptimize(entries);
    }
}

void BM_Sample(benchmark::State& state) {
    samples(state, fakeProc().path().string(), fakeSys().path().string(), std::chrono::seconds(3));
}
BENCHMARK(BM_Sample)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_SampleEveryProcess(benchmark::State& state) {
    samples(state, fakeProc().path().string(), fakeSys().path().string(), std::chrono::seconds(30));
}
BENCHMARK(BM_SampleEveryProcess)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_BareRead(benchmark::State& state) { bareReads(state, fakeProc().path().string(), false); }
BENCHMARK(BM_BareRead)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_SampleRealProc(benchmark::State& state) { samples(state, "/proc", "/sys", std::chrono::seconds(3)); }
BENCHMARK(BM_SampleRealProc)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_SampleEveryProcessRealProc(benchmark::State& state) {
    samples(state, "/proc", "/sys", std::chrono::seconds(30));
}
BENCHMARK(BM_SampleEveryProcessRealProc)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The first sample after start: every process seen for the first time.
void BM_FirstSampleRealProc(benchmark::State& state) {
    for (auto _ : state) {
        LinuxProcessSampler sampler("/proc", "/sys");
        benchmark::DoNotOptimize(sampler.sample());
    }
}
BENCHMARK(BM_FirstSampleRealProc)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_BareReadRealProc(benchmark::State& state) { bareReads(state, "/proc", true); }
BENCHMARK(BM_BareReadRealProc)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv);
    const auto cpu = [&run](const char* name) {
        const auto found = run.cpuSeconds.find(name);
        return found == run.cpuSeconds.end() ? 0.0 : found->second;
    };
    const double sample = cpu("BM_Sample");
    const double every = cpu("BM_SampleEveryProcess");
    const double bare = cpu("BM_BareRead");
    if (sample <= 0 || every <= 0 || bare <= 0) {
        std::fprintf(stderr, "no ratio: a benchmark did not run\n");
        return 1;
    }
    std::printf(
        "fake /proc of %d, all asleep: sample every 3 s / bare read = %.3f, every process read / bare read = "
        "%.3f (CPU %.1f us and %.1f us against %.1f us)\n",
        kProcesses, sample / bare, every / bare, sample * 1e6, every * 1e6, bare * 1e6);
    const double real = cpu("BM_SampleRealProc");
    const double realEvery = cpu("BM_SampleEveryProcessRealProc");
    const double realBare = cpu("BM_BareReadRealProc");
    if (real > 0 && realEvery > 0 && realBare > 0)
        std::printf(
            "this machine's /proc: sample every 3 s / bare read = %.3f, every process read / bare read = %.3f "
            "(CPU %.1f us and %.1f us against %.1f us)\n",
            real / realBare, realEvery / realBare, real * 1e6, realEvery * 1e6, realBare * 1e6);
    // A smoke run is too short, and its build too slow, to hold a limit to.
    if (!run.smoke && sample > kSampleLimitSeconds) {
        std::fprintf(stderr, "a sample took %.1f us of CPU, over the %.0f us limit\n", sample * 1e6,
                     kSampleLimitSeconds * 1e6);
        return 1;
    }
    return 0;
}
