// The survey of the whole process table against `ps -e -o pid,comm,user,time,etime,args`
// on the same table, with 1,000 sleeping children of this benchmark's own in it.
// Prints the ratio survey / ps at the end; below 1 means the survey is faster.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Platform/OsPlatform.hpp"

namespace {

constexpr int kSleepingChildren = 1000;

// Starts `argv` with its standard streams on the null device; -1 on failure.
pid_t spawnQuiet(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The benchmark's own sleeping children; ended and reaped by their owner only.
class SleepingChildren {
public:
    explicit SleepingChildren(int count) {
        for (int i = 0; i < count; ++i) {
            pid_t pid = spawnQuiet({"sleep", "300"});
            if (pid <= 0) throw std::runtime_error("could not start sleep");
            pids_.push_back(pid);
        }
    }
    ~SleepingChildren() {
        for (pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    SleepingChildren(const SleepingChildren&) = delete;
    SleepingChildren& operator=(const SleepingChildren&) = delete;

private:
    std::vector<pid_t> pids_;
};

void BM_Survey(benchmark::State& state) {
    auto os = quorvane::makeOsPlatform();
    auto platform = os->ports();
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::ProcessVerifier_function(platform));
}
BENCHMARK(BM_Survey)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Ps(benchmark::State& state) {
    for (auto _ : state) {
        pid_t pid = spawnQuiet({"ps", "-e", "-o", "pid,comm,user,time,etime,args"});
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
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
