// The game detection's poll on this machine's /proc with 200, 2,000 and 10,000
// processes (sleeping children of the benchmark's own make up the count), quiet and
// with one new process a poll: told by the kernel's process events, and by the listing
// alone, beside the detection it replaced (bench/reference) and the floors of a poll:
// one read of the last process id given out, one receive on an empty socket, and the
// reads of the one new process's stat and status files. Then the first poll with a game
// listed, which looks at the whole table, beside the replaced one's first two (it
// reported a process from its second listing on) and its floor: one listing of /proc
// and one read of each process's name. Prints each poll's CPU as a share of one core
// at one poll a second.
//
// In a PID namespace of its own (`unshare --pid --fork --mount-proc`) the table has
// exactly the size given and nothing else changes it, but the kernel tells its events
// only to the initial namespace: there the told poll is the listing. For the told
// figures run it as root outside any namespace; the table is then the machine's plus
// the benchmark's children, and the size printed is the one measured. With
// --paced=SECONDS it polls once a second instead, told and listing side by side, on
// the machine as it is.
#include <benchmark/benchmark.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "BenchRun.hpp"
#include "ChildPool.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "GameSessions/GameDetector.hpp"
#include "Platform/ImageNameMatch.hpp"
#include "Platform/Linux/FileDescriptor.hpp"
#include "Platform/Linux/PidListing.hpp"
#include "Platform/Linux/ProcFiles.hpp"
#include "Platform/Linux/ProcessConnector.hpp"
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

// The table each size measured, as /proc listed it.
std::map<long, std::size_t>& measuredSizes() {
    static std::map<long, std::size_t> sizes;
    return sizes;
}

void growTable(const benchmark::State& state) {
    pool().growTableTo(static_cast<std::size_t>(state.range(0)));
    auto listed = quorvane::procfs::listPidFolders("/proc");
    if (listed.ok()) measuredSizes()[state.range(0)] = listed.value.pids.size();
}

// Polls on a table of state.range(0) processes; with state.range(1), one process is made
// before each (not timed) and the one made kChurnLifetime polls before ends, from a start
// where that many were made a poll apart.
template <class Poll>
void polls(benchmark::State& state, Poll&& poll) {
    growTable(state);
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

void detectorPolls(benchmark::State& state, const LinuxProcessReader& reader) {
    GameDetector detector(reader, quorvane::sameImageName);
    detector.setGames(kGames);
    polls(state, [&] { return detector.poll(); });
}

// Told by the kernel's events where this benchmark may hear them.
void BM_ToldPoll(benchmark::State& state) {
    const LinuxProcessReader reader;
    detectorPolls(state, reader);
}

// The listing alone.
void BM_Poll(benchmark::State& state) {
    const LinuxProcessReader reader("/proc");
    detectorPolls(state, reader);
}

void BM_PreviousPoll(benchmark::State& state) {
    PreviousGameDetection detection("/proc", ::getuid(), kGames);
    polls(state, [&] { return detection.poll(); });
}

void BM_FloorPoll(benchmark::State& state) {
    polls(state, [] { return quorvane::procfs::lastPidGivenOut("/proc"); });
}

// What a poll told of one new process must read at least: the last id given out (the
// process made last) and that process's stat and status files.
void BM_NewFilesFloor(benchmark::State& state) {
    polls(state, [] {
        const auto last = quorvane::procfs::lastPidGivenOut("/proc");
        const auto pid = static_cast<std::int32_t>(last.value);
        return quorvane::procfs::statFacts("/proc", pid).ok() && quorvane::procfs::realUid("/proc", pid).ok();
    });
}

// One receive on a connector socket that hears nothing.
void BM_ReceiveFloor(benchmark::State& state) {
    const quorvane::FileDescriptor socket(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK, NETLINK_CONNECTOR));
    char byte = 0;
    polls(state, [&] { return ::recv(socket.get(), &byte, sizeof byte, 0); });
}

void BM_FirstPoll(benchmark::State& state) {
    growTable(state);
    for (auto _ : state) {
        const LinuxProcessReader reader;
        GameDetector detector(reader, quorvane::sameImageName);
        detector.setGames(kGames);
        benchmark::DoNotOptimize(detector.poll());
    }
}

void BM_FirstPollFloor(benchmark::State& state) {
    growTable(state);
    std::string name;
    for (auto _ : state) {
        auto listed = quorvane::procfs::listPidFolders("/proc");
        std::size_t named = 0;
        for (const auto pid : listed.value.pids) named += quorvane::procfs::readComm("/proc", pid, name) ? 1 : 0;
        benchmark::DoNotOptimize(named);
    }
}

void BM_PreviousFirstPolls(benchmark::State& state) {
    growTable(state);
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
    const std::pair<const char*, Body> polled[] = {{"BM_FloorPoll", BM_FloorPoll},
                                                   {"BM_ReceiveFloor", BM_ReceiveFloor},
                                                   {"BM_NewFilesFloor", BM_NewFilesFloor},
                                                   {"BM_ToldPoll", BM_ToldPoll},
                                                   {"BM_Poll", BM_Poll},
                                                   {"BM_PreviousPoll", BM_PreviousPoll}};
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

// CPU time of this thread, in seconds.
double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The detector at one poll a second on the machine as it is (its own processes come
// and go), told and listing side by side: each second both poll, in turns first, so
// both meet the same processes. The share of a core each costs, the machine's churn
// included, for `seconds` polls each.
int pacedPolls(int seconds) {
    const LinuxProcessReader told;
    const LinuxProcessReader listing("/proc");
    GameDetector toldDetector(told, quorvane::sameImageName), listingDetector(listing, quorvane::sameImageName);
    toldDetector.setGames(kGames);
    listingDetector.setGames(kGames);
    toldDetector.poll();
    listingDetector.poll();
    double toldCpu = 0, listingCpu = 0;
    const auto timed = [](GameDetector& detector, double& used) {
        const double before = threadCpuSeconds();
        detector.poll();
        used += threadCpuSeconds() - before;
    };
    for (int poll = 0; poll < seconds; ++poll) {
        ::sleep(1);
        if (poll % 2 == 0) {
            timed(toldDetector, toldCpu);
            timed(listingDetector, listingCpu);
        } else {
            timed(listingDetector, listingCpu);
            timed(toldDetector, toldCpu);
        }
    }
    const double polls = seconds;
    std::printf(
        "paced, one poll a second, %d polls each: told %.1f us a poll (%.4f%% of a core), listing %.1f us "
        "(%.4f%%), ratio %.3f\n",
        seconds, toldCpu / polls * 1e6, toldCpu / polls * 100, listingCpu / polls * 1e6, listingCpu / polls * 100,
        toldCpu / listingCpu);
    return 0;
}

// Whether this process hears the kernel's events, and why not.
std::string eventsHeard() {
    quorvane::KernelProcessEvents events;
    events.start();
    return events.refusal().empty() ? "told by the kernel's process events"
                                    : "not told (" + events.refusal() + "): the told poll is the listing";
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("this run: %s\n", eventsHeard().c_str());
    // --paced=SECONDS: the detector at its real pace instead, told and listing side by side.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--paced=", 8) == 0) return pacedPolls(std::atoi(argv[i] + 8));
    registerBySize();
    // A smoke run takes the smallest table only.
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv, {"--benchmark_filter=/200(/|$)"});
    bool ran = false;
    bool overLimit = false;
    // The floors: one loadavg read (flr), one receive (recv), and for one new process a
    // poll the reads of its files (files).
    std::printf("%-6s %6s %-15s %8s %10s %11s %8s %8s %8s %8s %9s %10s %7s %10s\n", "table", "real", "case", "told us",
                "listing us", "previous us", "flr us", "recv us", "files us", "told/li", "told/recv", "told/files",
                "li/flr", "told %core");
    for (const long size : kSizes) {
        const std::string sizeText = std::to_string(size);
        const auto measured = measuredSizes().find(size);
        const std::size_t real = measured == measuredSizes().end() ? 0 : measured->second;
        for (const char* churn : {"0", "1"}) {
            const std::string args = "/" + sizeText + "/" + churn;
            const double told = cpu(run, "BM_ToldPoll" + args), poll = cpu(run, "BM_Poll" + args);
            const double previous = cpu(run, "BM_PreviousPoll" + args);
            const double floor = cpu(run, "BM_FloorPoll" + args), receive = cpu(run, "BM_ReceiveFloor" + args);
            const double files = cpu(run, "BM_NewFilesFloor" + args);
            if (told <= 0 || poll <= 0 || previous <= 0 || floor <= 0 || receive <= 0) continue;
            ran = true;
            overLimit = overLimit || poll > kPollLimitSeconds || told > kPollLimitSeconds;
            std::printf("%6ld %6zu %-15s %8.1f %10.1f %11.1f %8.2f %8.2f %8.2f %8.3f %9.2f %10.2f %7.2f %9.4f%%\n",
                        size, real, *churn == '1' ? "one new a poll" : "quiet", told * 1e6, poll * 1e6, previous * 1e6,
                        floor * 1e6, receive * 1e6, files * 1e6, told / poll, told / receive,
                        files > 0 ? told / files : 0.0, poll / floor, told * 100);
        }
        const std::string arg = "/" + sizeText;
        const double first = cpu(run, "BM_FirstPoll" + arg), previousFirst = cpu(run, "BM_PreviousFirstPolls" + arg);
        const double firstFloor = cpu(run, "BM_FirstPollFloor" + arg);
        if (first > 0 && previousFirst > 0 && firstFloor > 0)
            std::printf(
                "%6ld first poll: %.2f ms CPU against %.2f ms for the previous first two (ratio %.3f) and"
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
