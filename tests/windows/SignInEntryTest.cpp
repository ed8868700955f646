// The Run value under Wine: written, read back and removed in the test prefix's own
// registry. On a real Windows the test stays away from the user's sign-in.
#include <gtest/gtest.h>

#include <windows.h>

#include "Platform/SignInEntry.hpp"

namespace quorvane {
namespace {

bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring rawValue() {
    wchar_t value[1024] = {};
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Quorvane",
                     RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
        return {};
    return value;
}

TEST(RunValueEntry, WrittenReadBackAndRemoved) {
    if (!underWine()) GTEST_SKIP() << "only in a throw-away Wine prefix";
    auto entry = makeSignInEntry();
    ASSERT_FALSE(entry->remove());
    auto none = entry->program();
    ASSERT_TRUE(none.ok()) << *none.error;
    EXPECT_FALSE(none.value);

    const std::string program = "C:\\Program Files\\Quorvane \xC3\xA9\\quorvane.exe";
    ASSERT_FALSE(entry->write(program));
    EXPECT_EQ(rawValue(), L"\"C:\\Program Files\\Quorvane \u00e9\\quorvane.exe\" --background");
    auto read = entry->program();
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.value, std::optional<std::string>(program));
    EXPECT_TRUE(entry->sameProgram(program, "c:\\program files\\QUORVANE \xC3\x89\\QUORVANE.EXE"));
    EXPECT_FALSE(entry->sameProgram(program, "C:\\Other\\quorvane.exe"));

    ASSERT_FALSE(entry->remove());
    EXPECT_EQ(rawValue(), L"");
    EXPECT_FALSE(entry->remove()) << "no value is no failure";
}

}  // namespace
}  // namespace quorvane
