#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <regex>
#include <string>
#include <string_view>
#include <ctime>
#include <thread>
#include <vector>

#include "Platform/OsPlatform.hpp"
#include "Platform/SystemFolders.hpp"
#include "Platform/WorkingDirectory.hpp"
#include "Platform/Windows/WideText.hpp"
#include "Platform/Windows/BatteryReader.hpp"
#include "Platform/Windows/Clock.hpp"
#include "Platform/Windows/Console.hpp"
#include "WindowsTesting.hpp"
#include "support/TempFolder.hpp"

namespace quorvane::windows {
namespace {

TEST(BatteryReaderPort, ReadsEveryBatteryOrNoneWithoutError) {
    WindowsBatteryReader reader;
    BatteryList list = reader.ListBatteries();
    if (testing::underWine()) {
        // Wine has no battery device at all: the machine-without-battery outcome.
        EXPECT_TRUE(list.readings.empty());
        EXPECT_EQ(list.error, std::nullopt);
        return;
    }
    // A real battery may fail in part or outright; the text then takes one of the two forms.
    const std::regex outright("Could not retrieve battery info: `[^`]+`");
    const std::regex members(
        "\\[(Could not retrieve battery info: `[^`]+`|\\{[A-Za-z]+:.+\\})"
        "( (Could not retrieve battery info: `[^`]+`|\\{[A-Za-z]+:.+\\}))*\\]");
    if (list.error) {
        EXPECT_TRUE(std::regex_match(*list.error, outright) || std::regex_match(*list.error, members)) << *list.error;
    }
    const bool anyUnopened = std::any_of(list.readings.begin(), list.readings.end(),
                                         [](const auto& reading) { return !reading.has_value(); });
    if (anyUnopened) {
        EXPECT_TRUE(list.error) << "a battery was left out without a cause";
    }
}

TEST(BatteryReaderPort, ConcurrentCallsAgree) {
    WindowsBatteryReader reader;
    const std::size_t expected = reader.ListBatteries().readings.size();
    std::vector<std::thread> threads;
    std::atomic<int> disagreements{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                if (reader.ListBatteries().readings.size() != expected) ++disagreements;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(disagreements, 0);
}

std::string windowsFolder() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    return toUtf8(std::wstring_view(folder, length));
}

std::string withCase(std::string text, int (*change)(int)) {
    for (char& c : text) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return text;
}

// A data tree deeper than MAX_PATH is refused at start with the reason, not later when a
// program is started from it.
TEST(WorkingDirectory, AFolderPathLongerThanProcessesMayStartInIsRefusedWithTheReason) {
    testing::TempFolder folder;
    auto before = currentWorkingDirectory();
    ASSERT_TRUE(before.ok());
    const std::string base = folder.path().string();
    const std::string longest = base + "\\" + std::string(MAX_PATH - 3 - base.size(), 'a');
    const std::string tooLong = longest + "b";
    ASSERT_TRUE(CreateDirectoryW(windows::toWide("\\\\?\\" + longest).c_str(), nullptr)) << longest;

    EXPECT_FALSE(changeWorkingDirectory(longest + "\\")) << longest;
    auto now = currentWorkingDirectory();
    EXPECT_EQ(now.value.size(), MAX_PATH - 2) << now.value;

    const Error refused = changeWorkingDirectory(tooLong);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("is " + std::to_string(MAX_PATH - 1) + " characters long"), std::string::npos) << *refused;
    EXPECT_NE(refused->find("shorter path"), std::string::npos) << *refused;
    EXPECT_FALSE(changeWorkingDirectory(before.value));
    RemoveDirectoryW(windows::toWide("\\\\?\\" + longest).c_str());
}

TEST(SystemFolders, TheWindowsFolderInAnyCaseHoldsSystemProgramsAndNothingBesideItDoes) {
    const std::string folder = windowsFolder();
    ASSERT_FALSE(folder.empty());
    struct Case {
        std::string path;
        bool system;
    };
    const std::vector<Case> cases = {
        {withCase(folder, ::toupper) + "\\SysWOW64\\svchost.exe", true},
        {withCase(folder, ::tolower) + "\\System32\\dllhost.exe", true},
        {folder + "\\WinSxS\\x.exe", true},
        {withCase(folder, ::toupper) + "/SysWOW64/runtimebroker.exe", true},
        {folder + "Apps\\game.exe", false},
        {folder.substr(0, 3) + "Games\\game.exe", false},
        {"relative\\" + folder.substr(3) + "\\x.exe", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(inSystemFolder(c.path), c.system) << c.path;
}

TEST(ClockPort, LocalNowIsTheLocalCalendarTime) {
    WindowsClock clock;
    const std::time_t before = std::time(nullptr);
    std::tm now = clock.localNow();
    const std::time_t after = std::time(nullptr);
    std::tm copy = now;
    const std::time_t back = std::mktime(&copy);
    EXPECT_GE(back, before - 1);
    EXPECT_LE(back, after + 1);
    EXPECT_GE(now.tm_year, 120);
    EXPECT_GE(now.tm_mon, 0);
    EXPECT_LE(now.tm_mon, 11);
}

// The box is what a user who started the program from the desktop sees of a fatal line.
TEST(ConsolePort, AFatalLineIsAlsoShownInABoxOnlyWhenThereIsNoStandardError) {
    std::vector<std::string> shown;
    WindowsConsole console([&](std::string_view text) { shown.emplace_back(text); });
    const std::string line = "2026/12/30 10:00:00 Failed to read language file: open language.txt\n";
    const HANDLE previous = GetStdHandle(STD_ERROR_HANDLE);

    SetStdHandle(STD_ERROR_HANDLE, nullptr);
    console.fatal(line);
    console.err("an ordinary error line\n");
    SetStdHandle(STD_ERROR_HANDLE, previous);
    EXPECT_EQ(shown, std::vector<std::string>{line});

    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    SetStdHandle(STD_ERROR_HANDLE, writeEnd);
    console.fatal(line);
    SetStdHandle(STD_ERROR_HANDLE, previous);
    CloseHandle(writeEnd);
    CloseHandle(readEnd);
    EXPECT_EQ(shown.size(), 1u) << "a box although standard error is a pipe";
}

TEST(OsPlatformPorts, BundlesOneOfEveryWindowsPort) {
    auto os = makeOsPlatform();
    Platform ports = os->ports();
    EXPECT_NE(dynamic_cast<const WindowsBatteryReader*>(&ports.battery), nullptr);
    EXPECT_NE(dynamic_cast<const WindowsClock*>(&ports.clock), nullptr);
    EXPECT_NE(dynamic_cast<const WindowsConsole*>(&ports.console), nullptr);
    auto path = ports.launcher.ownExecutablePath();
    EXPECT_TRUE(path.ok());
}

}  // namespace
}  // namespace quorvane::windows
