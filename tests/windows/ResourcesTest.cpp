// This test program is linked with one executable's own resource script, so it carries
// the same icon, version record and manifest; the build names what they must say.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Windows/WideText.hpp"

namespace quorvane::windows {
namespace {

std::wstring ownPath() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

class VersionRecord : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring path = ownPath();
        DWORD ignored = 0;
        data.resize(GetFileVersionInfoSizeW(path.c_str(), &ignored));
        ASSERT_FALSE(data.empty()) << "no version record";
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));
    }

    std::string text(const wchar_t* name) {
        void* value = nullptr;
        UINT length = 0;
        std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) return "<missing>";
        return toUtf8(std::wstring(static_cast<const wchar_t*>(value), length - 1));
    }

    std::vector<unsigned char> data;
};

TEST_F(VersionRecord, NumbersAreZeroZeroOneOne) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00000000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00000000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00010001u);
}

TEST_F(VersionRecord, TextsNameTheProductAndItsVersion) {
    EXPECT_EQ(text(L"FileDescription"), QUORVANE_EXPECTED_DESCRIPTION);
    EXPECT_EQ(text(L"InternalName"), QUORVANE_EXPECTED_INTERNAL_NAME);
    EXPECT_EQ(text(L"OriginalFilename"), QUORVANE_EXPECTED_FILENAME);
    EXPECT_EQ(text(L"ProductName"), "Quorvane");
    EXPECT_EQ(text(L"ProductVersion"), "0.0.1.1");
    EXPECT_EQ(text(L"FileVersion"), "0.0.1.1");
}

std::string resourceBytes(const wchar_t* name, const wchar_t* type) {
    HRSRC found = FindResourceW(nullptr, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    return bytes == nullptr ? std::string() : std::string(bytes, SizeofResource(nullptr, found));
}

std::string ownManifest() { return resourceBytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); }

TEST(Manifest, NamesTheAssemblyAndItsVersion) {
    const std::string manifest = ownManifest();
    ASSERT_FALSE(manifest.empty()) << "no manifest resource";
    EXPECT_NE(manifest.find(std::string("<assemblyIdentity type=\"win32\" name=\"") + QUORVANE_EXPECTED_ASSEMBLY +
                            "\" version=\"0.0.1.1\""),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

TEST(Manifest, AsksForPerMonitorScalingAndLongPaths) {
    const std::string manifest = ownManifest();
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
}

TEST(Manifest, TheLoaderMadeThisProcessPerMonitorAware) {
    using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    ASSERT_NE(user32, nullptr);
    auto getContext = reinterpret_cast<GetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto getAwareness = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_NE(getContext, nullptr);
    ASSERT_NE(getAwareness, nullptr);
    EXPECT_EQ(getAwareness(getContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST(Manifest, TheLoaderGaveThisProcessCommonControlsSix) {
    EXPECT_NE(ownManifest().find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    // The process's activation context sends comctl32.dll to the side-by-side assembly...
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                         &redirection));
    // ...and that is the one loaded.
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    std::wstring path(MAX_PATH * 4, L'\0');
    path.resize(GetModuleFileNameW(comctl, path.data(), static_cast<DWORD>(path.size())));
    std::string lowered = toUtf8(path);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_NE(lowered.find("microsoft.windows.common-controls"), std::string::npos) << lowered;
}

#pragma pack(push, 2)
struct IconDirectoryEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(Icon, CarriesEverySizeFromSixteenToTwoHundredFiftySix) {
    const std::string group = resourceBytes(L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u) << "no icon group";
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, sizeof count);
    ASSERT_EQ(group.size(), 6u + count * sizeof(IconDirectoryEntry));
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        IconDirectoryEntry entry{};
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        sizes.push_back(entry.width == 0 ? 256 : entry.width);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_FALSE(resourceBytes(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3)).empty());  // RT_ICON
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
    EXPECT_NE(LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, 32, 32, 0), nullptr);
}

}  // namespace
}  // namespace quorvane::windows
