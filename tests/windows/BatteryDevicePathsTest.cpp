#include <gtest/gtest.h>

#include <thread>

#include "FakeBatteryDevices.hpp"

namespace quorvane::windows {
namespace {

using namespace std::chrono_literals;
using testing::FakeBatteryDevices;
using Clock = BatteryDevicePaths::Clock;

const std::wstring kFirst = L"\\\\?\\acpi#pnp0c0a#1#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}";
const std::wstring kSecond = L"\\\\?\\acpi#pnp0c0a#2#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}";

double current(const BatteryList& list, std::size_t battery) { return list.readings.at(battery)->Current; }

class DevicePaths : public ::testing::Test {
protected:
    FakeBatteryDevices devices;
    BatteryDevicePaths paths{devices};
    const Clock::time_point start = Clock::now();
};

TEST_F(DevicePaths, EnumeratesOncePerPeriodAndReadsEveryFigureFreshAtEachCall) {
    devices.plug(kFirst, 30000);
    EXPECT_DOUBLE_EQ(current(paths.read(false, start), 0), 30000);
    devices.plug(kFirst, 29000);
    const BatteryList later = paths.read(false, start + 9s);
    EXPECT_DOUBLE_EQ(current(later, 0), 29000);
    EXPECT_EQ(devices.enumerations(), 1);
    EXPECT_EQ(devices.queries(), 2);
    paths.read(false, start + 10s);
    EXPECT_EQ(devices.enumerations(), 2);
}

TEST_F(DevicePaths, ANewBatteryIsSeenAtTheNextPeriodOrAtOnceAfterADeviceChange) {
    devices.plug(kFirst, 30000);
    paths.read(false, start);
    devices.plug(kSecond, 20000);
    EXPECT_EQ(paths.read(false, start + 1s).readings.size(), 1u);
    paths.deviceChanged();
    const BatteryList both = paths.read(false, start + 2s);
    ASSERT_EQ(both.readings.size(), 2u);
    EXPECT_DOUBLE_EQ(current(both, 1), 20000);
    EXPECT_EQ(devices.enumerations(), 2);
}

TEST_F(DevicePaths, AKeptPathThatNoLongerOpensIsEnumeratedAgainWithinTheSameRead) {
    devices.plug(kFirst, 30000);
    devices.plug(kSecond, 20000);
    paths.read(false, start);
    devices.unplug(kFirst);
    const BatteryList after = paths.read(false, start + 1s);
    EXPECT_FALSE(after.error) << after.error.value_or("");
    ASSERT_EQ(after.readings.size(), 1u);
    EXPECT_DOUBLE_EQ(current(after, 0), 20000);
    EXPECT_EQ(devices.enumerations(), 2);
}

TEST_F(DevicePaths, APathThatAlwaysFailsCostsOneMoreEnumerationAPeriodNotOneARead) {
    // A path that the enumeration keeps giving and that never opens.
    struct Stubborn final : BatteryDevices {
        mutable int enumerations = 0;
        Result<std::vector<BatteryInterface>> enumerate() const override {
            ++enumerations;
            return Result<std::vector<BatteryInterface>>::success({{L"\\\\?\\refused", std::nullopt}});
        }
        BatteryQueries query(const std::wstring&, bool) const override {
            BatteryQueries refused;
            refused.openFailure = "Access is denied.";
            refused.openFailed = true;
            return refused;
        }
    } stubborn;
    BatteryDevicePaths refusing(stubborn);
    for (int second = 0; second < 10; ++second) {
        const BatteryList list = refusing.read(false, start + std::chrono::seconds(second));
        EXPECT_EQ(list.error, Error("Could not retrieve battery info: `All fields had not nil errors`")) << second;
    }
    // The first read's own and one retry for the failed open; then only the period's.
    EXPECT_EQ(stubborn.enumerations, 2);
    refusing.read(false, start + 10s);
    refusing.read(false, start + 11s);
    EXPECT_EQ(stubborn.enumerations, 3);
}

TEST_F(DevicePaths, AFailedEnumerationIsTheReadsErrorAndKeepsNothing) {
    devices.plug(kFirst, 30000);
    devices.failEnumeration("SetupDiGetClassDevs: Access is denied.");
    const BatteryList failed = paths.read(false, start);
    EXPECT_TRUE(failed.readings.empty());
    EXPECT_EQ(failed.error, Error("SetupDiGetClassDevs: Access is denied."));
    devices.failEnumeration(std::nullopt);
    EXPECT_EQ(paths.read(false, start + 1s).readings.size(), 1u);
    EXPECT_EQ(devices.enumerations(), 2);
}

TEST_F(DevicePaths, ReadsFromSeveralThreadsAtOnce) {
    devices.plug(kFirst, 30000);
    devices.plug(kSecond, 20000);
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (t == 0 && i % 50 == 0) paths.deviceChanged();
                const BatteryList list = paths.read(false, start);
                if (list.error || list.readings.size() != 2) ++wrong;
            }
        });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong, 0);
    // The first and one per change notice.
    EXPECT_LE(devices.enumerations(), 5);
}

}  // namespace
}  // namespace quorvane::windows
