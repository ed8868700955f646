// The UTF-8 edge of the Win32 ports: invalid text fails instead of naming another file.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Platform/Windows/FileSystem.hpp"
#include "Platform/Windows/ProcessLauncher.hpp"
#include "Platform/Windows/WideText.hpp"
#include "WindowsTesting.hpp"

namespace quorvane::windows {
namespace {

struct Utf8Case {
    const char* what;
    std::string text;
    bool valid;
};

class Utf8Edge : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Edge, OnlyValidUtf8BecomesWideTextAndComesBackUnchanged) {
    const Utf8Case& c = GetParam();
    auto wide = wideFromUtf8(c.text);
    EXPECT_EQ(wide.ok(), c.valid) << c.what;
    if (!c.valid) {
        EXPECT_EQ(wide.error, Error("not valid UTF-8")) << c.what;
        EXPECT_EQ(toWide(c.text), L"") << c.what;
        return;
    }
    EXPECT_EQ(utf8FromWide(wide.value).value, c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Edge,
                         ::testing::Values(Utf8Case{"empty", "", true}, Utf8Case{"ASCII", "Overlay.exe", true},
                                           Utf8Case{"accents",
                                                    "Configura\xc3\xa7\xc3\xb5"
                                                    "es",
                                                    true},
                                           Utf8Case{"outside the BMP", "\xf0\x9f\x8e\xae.exe", true},
                                           Utf8Case{"a lone continuation byte", "a\x80z", false},
                                           Utf8Case{"a byte that never occurs", "\xff.exe", false},
                                           Utf8Case{"a sequence cut short", "game\xc3", false},
                                           Utf8Case{"an encoded surrogate", "\xed\xa0\x80", false},
                                           Utf8Case{"an overlong slash", "\xc0\xaf", false}));

TEST(Utf16Edge, ALoneSurrogateIsNotUtf8Text) {
    const std::wstring lone = L"name" + std::wstring(1, static_cast<wchar_t>(0xD800)) + L".exe";
    auto utf8 = utf8FromWide(lone);
    EXPECT_FALSE(utf8.ok());
    EXPECT_EQ(utf8.error, Error("not valid UTF-16"));
    EXPECT_EQ(utf8FromWide(L"\xe7\x00e3o").value, "\xc3\xa7\xc3\xa3o");
}

TEST(Utf8Edge, PortsRefuseInvalidPathsAndTouchNoOtherFile) {
    testing::TempFolder folder;
    WindowsFileSystem files;
    // Joined as bytes: a path object would read them in the ANSI code page.
    const std::string base = folder.file("whitelist");
    const std::string bad = base + "\xff.json";
    // The lenient reading, with a replacement character, is a file the port must not touch.
    const std::string lenient = base + "\xef\xbf\xbd.json";
    ASSERT_EQ(files.replaceWhole(lenient, "kept"), std::nullopt);

    auto read = files.readWhole(bad);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error, Error("open " + bad + ": not valid UTF-8"));
    EXPECT_EQ(files.replaceWhole(bad, "lost"), Error("replace " + bad + ": not valid UTF-8"));
    EXPECT_EQ(files.status(bad).value, FileStatus::Unknown);
    EXPECT_TRUE(files.createEmpty(bad, 0644));
    EXPECT_EQ(files.readWhole(lenient).value, "kept");

    WindowsProcessLauncher launcher;
    Error started = launcher.startDetached(testing::childHelper().string(), {"args", "a\xc3"});
    ASSERT_TRUE(started);
    EXPECT_NE(started->find("not valid UTF-8"), std::string::npos) << *started;
}

}  // namespace
}  // namespace quorvane::windows
