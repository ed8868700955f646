// The survey: threshold, order, one entry per name, failed queries.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "support/FakePlatform.hpp"
#include "support/TestNames.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::FakeProcess;

// Runs the survey over fake process tables and checks which processes come back, in what order and
// with which fields. The helpers build rows whose queries all succeed, and a test then swaps
// single queries for failures. Each test hands its rows to a FakePlatform, calls
// ProcessVerifier_function on the ports and reads the value, the error or the console text. The
// parameterized suite compares whole tables; the separate tests cover failed queries and a failed
// listing.
FakeProcess process(std::int32_t pid, std::string name, double cpu) {
    return {pid, Result<std::string>::success(std::move(name)), Result<std::string>::success("/opt/p"),
            Result<double>::success(cpu), Result<std::string>::success("host\\me")};
}

// CPU, path and user still answer, so whatever the survey does with this row comes from the failed
// name alone.
FakeProcess unnamed(std::int32_t pid, double cpu) {
    auto p = process(pid, "", cpu);
    p.name = Result<std::string>::failure("gone");
    return p;
}

struct Entry {
    std::int32_t pid;
    std::string name;
    double cpu;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so a mismatch prints as 3:game@3
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << e.pid << ":" << e.name << "@" << e.cpu; }

struct SurveyCase {
    const char* title;
    std::vector<FakeProcess> table;
    std::vector<Entry> expected;
};

class SurveyTable : public ::testing::TestWithParam<SurveyCase> {};

TEST_P(SurveyTable, KeepsTheBusiestOfEachNameInFallingOrder) {
    FakePlatform fp;
    fp.processes.processes = GetParam().table;
    std::vector<Entry> got;
    for (const auto& info : ProcessVerifier_function(fp.ports()).value)
        got.push_back({info.Pid, info.Name, info.CPUUsage});
    EXPECT_EQ(got, GetParam().expected);
    EXPECT_EQ(fp.console.outText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurveyTable,
    ::testing::Values(SurveyCase{"threshold", {process(1, "low", 0.4999), process(2, "edge", 0.5)}, {{2, "edge", 0.5}}},
                      SurveyCase{"same name keeps the busier one in its place",
                                 {process(1, "game", 1.0), process(2, "chat", 2.0), process(3, "game", 3.0)},
                                 {{3, "game", 3.0}, {2, "chat", 2.0}}},
                      SurveyCase{"letter case differs: both kept",
                                 {process(1, "A.exe", 1.0), process(2, "a.exe", 2.0)},
                                 {{2, "a.exe", 2.0}, {1, "A.exe", 1.0}}},
                      SurveyCase{"failed name queries fold into one empty name",
                                 {unnamed(1, 2.0), unnamed(2, 4.0), process(3, "x", 3.0)},
                                 {{2, "", 4.0}, {3, "x", 3.0}}},
                      SurveyCase{"nothing at 0.5", {process(1, "a", 0.1), process(2, "b", 0.0)}, {}},
                      SurveyCase{"empty table", {}, {}}),
    [](const auto& testInfo) { return testing::testNameOf(testInfo.param.title); });

TEST(Survey, LeavesOutProcessesWhoseCpuCannotBeRead) {
    FakePlatform fp;
    auto refused = process(1, "refused", 0);
    // The failure carries 50.0, well above the threshold, so a survey that read the value without
    // looking at the error would list this process.
    refused.cpu = Result<double>::failure("access denied", 50.0);
    auto notFinite = process(2, "nan", 0);
    // Every ordered comparison with NaN is false, so a filter written as "leave out if below 0.5"
    // would let this one through.
    notFinite.cpu = Result<double>::success(std::nan(""));
    fp.processes.processes = {refused, notFinite, process(3, "ok", 1.0)};
    auto list = ProcessVerifier_function(fp.ports()).value;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "ok");
}

TEST(Survey, StoresFailedQueriesAsTheyCome) {
    FakePlatform fp;
    auto p = process(7, "tool", 9.0);
    p.exePath = Result<std::string>::failure("denied");
    // This failure brings a value of its own, and the survey passes that value on instead of
    // blanking the field.
    p.user = Result<std::string>::failure("no account", "\\");
    fp.processes.processes = {p};
    auto list = ProcessVerifier_function(fp.ports()).value;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Pid, 7);
    EXPECT_EQ(list[0].ExePath, "");
    EXPECT_EQ(list[0].User, "\\");
}

TEST(Survey, FailedListingPrintsItsLineAndFailsWithTheListingsError) {
    FakePlatform fp;
    fp.processes.listError = "could not get Processes permission denied";
    auto survey = ProcessVerifier_function(fp.ports());
    EXPECT_EQ(survey.error, "could not get Processes permission denied");
    EXPECT_TRUE(survey.value.empty());
    EXPECT_EQ(fp.console.outText(), "Erro ao listar processos: could not get Processes permission denied\n");
    EXPECT_EQ(fp.console.errText(), "");
}

}  // namespace
}  // namespace quorvane
