// The Windows sampler against the real system (Wine in the cross build): a busy child
// of the test's own, its CPU time as the child's own accounting has it.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/ProcessSampler.hpp"
#include "WindowsTesting.hpp"

namespace quorvane {
namespace {

using windows::Handle;

std::uint64_t cpuNanoseconds(HANDLE process) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (!GetProcessTimes(process, &creation, &exit, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) * 100;
}

const ProcessActivity* find(const ActivitySample& sample, DWORD pid) {
    auto found = std::find_if(sample.processes.begin(), sample.processes.end(), [pid](const ProcessActivity& process) {
        return process.pid == static_cast<std::int32_t>(pid);
    });
    return found == sample.processes.end() ? nullptr : &*found;
}

TEST(WindowsProcessSampler, GivesABusyChildsCpuTimeAsItsOwnAccountingHasIt) {
    std::wstring commandLine = L"\"" + windows::testing::childHelper().wstring() + L"\" busy 60000";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &started));
    Handle child(started.hProcess);
    Handle thread(started.hThread);
    WindowsProcessSampler sampler;

    // Until the child has used a quarter of a second, by the sampler's figures.
    const ProcessActivity* seen = nullptr;
    ActivitySample sample;
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    const bool busy = windows::testing::waitUntil(
        [&] {
            before = cpuNanoseconds(child.get());
            auto taken = sampler.sample();
            after = cpuNanoseconds(child.get());
            if (!taken.ok()) return false;
            sample = std::move(taken.value);
            seen = find(sample, started.dwProcessId);
            return seen != nullptr && seen->cpuNanoseconds >= 250'000'000ULL;
        },
        std::chrono::seconds(30));
    TerminateProcess(child.get(), 0);
    WaitForSingleObject(child.get(), 10000);
    ASSERT_TRUE(busy) << (seen ? "the child's CPU time did not grow" : "the child was not sampled");
    EXPECT_GE(seen->cpuNanoseconds, before);
    EXPECT_LE(seen->cpuNanoseconds, after);
    EXPECT_FALSE(seen->wakeups.has_value());
    EXPECT_FALSE(seen->gpuNanoseconds.has_value());
    EXPECT_NE(find(sample, GetCurrentProcessId()), nullptr);
    EXPECT_GT(sample.machineBusyNanoseconds + sample.machineIdleNanoseconds, 0u);
}

}  // namespace
}  // namespace quorvane
