#include "Platform/SystemFolders.hpp"

#include <windows.h>

#include <algorithm>
#include <string>

#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

// "C:\WINDOWS\" or however this system spells it; empty when it cannot be asked.
const std::wstring& windowsFolder() {
    static const std::wstring folder = [] {
        std::wstring text(MAX_PATH, L'\0');
        UINT length = GetWindowsDirectoryW(text.data(), static_cast<UINT>(text.size()));
        if (length >= text.size()) {
            text.resize(length);
            length = GetWindowsDirectoryW(text.data(), static_cast<UINT>(text.size()));
        }
        if (length == 0 || length >= text.size()) return std::wstring();
        text.resize(length);
        if (text.back() != L'\\') text.push_back(L'\\');
        return text;
    }();
    return folder;
}

}  // namespace

bool inSystemFolder(std::string_view exePath) {
    const std::wstring& folder = windowsFolder();
    std::wstring path = windows::toWide(exePath);
    if (folder.empty() || path.size() < folder.size()) return false;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    const int length = static_cast<int>(folder.size());
    return CompareStringOrdinal(path.data(), length, folder.data(), length, TRUE) == CSTR_EQUAL;
}

}  // namespace quorvane
