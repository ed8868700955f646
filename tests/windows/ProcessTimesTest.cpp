#include <gtest/gtest.h>

#include "Platform/Windows/ProcessTimes.hpp"

namespace quorvane::windows {
namespace {

constexpr std::uint64_t kSecond = 10'000'000;
// Some moment of 2026 in ticks since 1601: large enough to lose precision in a double.
constexpr std::uint64_t kCreated = 134'000'000'000'000'000ull;

struct CpuCase {
    const char* what;
    ProcessTimes times;
    std::uint64_t now;
    double percent;
};

class CpuPercent : public ::testing::TestWithParam<CpuCase> {};

TEST_P(CpuPercent, IsCpuTimeOverTimeAlive) {
    const CpuCase& c = GetParam();
    EXPECT_NEAR(cpuPercent(c.times, c.now), c.percent, 1e-9) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CpuPercent,
    ::testing::Values(
        CpuCase{"idle", {kCreated, 0, 0}, kCreated + 10 * kSecond, 0},
        CpuCase{"one second of ten, user and kernel summed",
                {kCreated, kSecond / 2, kSecond / 2},
                kCreated + 10 * kSecond,
                10},
        CpuCase{"two processors busy all along", {kCreated, 0, 20 * kSecond}, kCreated + 10 * kSecond, 200},
        CpuCase{"a few milliseconds alive", {kCreated, 0, 20'000}, kCreated + 40'000, 50},
        CpuCase{"creation time cut to whole milliseconds", {kCreated + 9'999, 0, 5'000}, kCreated + 10'000, 50},
        CpuCase{"no time passed", {kCreated, 0, kSecond}, kCreated, 0},
        CpuCase{"clock behind the creation time", {kCreated, 0, kSecond}, kCreated - kSecond, 0},
        CpuCase{"same millisecond as creation", {kCreated + 5'000, 0, kSecond}, kCreated + 0, 0}));

}  // namespace
}  // namespace quorvane::windows
